// The SEAlink-derived protocol against Xmodem (128-byte blocks), vortel sending to a
// copy of itself on the simulated line: 115200 bit/s with 20 ms latency each way, and
// 2400 bit/s with a 200 ms round trip. Efficiency = file bytes / (line capacity x the
// sender's time, from its start to the receiver's last acknowledgement).
//   bench_sealink_efficiency [BYTES_FAST] [BYTES_SLOW]   (default 300000 12000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/transfer_support.h"
#include "support/transfer_peer.h"
#include "transfer/protocol_list.h"
#include "transfer/transfer_values.h"

namespace fs = std::filesystem;

namespace {

// Seconds for one transfer of data, -1 when it failed or did not arrive intact.
double pairRun(const fs::path& dir, const std::string& line, int protocol, const std::string& data) {
  fs::path up = dir / "UP", down = dir / "DL";
  fs::remove_all(up);
  fs::remove_all(down);
  fs::create_directories(up);
  fs::create_directories(down);
  std::ofstream(up / "f.bin", std::ios::binary) << data;
  bool batch = protocol != kProtocolXmodem;
  transferpeer::Role far{protocol, false, batch ? down.string() + "/" : (down / "f.bin").string()};
  std::string farEnd = transferpeer::peerWiring(far, line + " --report '" + (dir / "report.txt").string() + "'");
  std::unique_ptr<pc::Line> com1 = bench::openCom1("sealink_efficiency", farEnd);
  if (!com1) return -1;
  setCurrentLineSpeed(115200);
  transferpeer::Role near{protocol, true, (up / "f.bin").string()};
  auto start = std::chrono::steady_clock::now();
  int result = transferpeer::runRole(near);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string report = bench::finishWithReport(dir / "report.txt", 30000);
  fs::remove(dir / "report.txt");
  std::string got = bench::readWhole(down / "f.bin");
  bool intact = batch ? got == data : got.compare(0, data.size(), data) == 0;
  bool ok = result == 0 && intact && bench::reportValue(report, "status_b") == 0;
  if (!ok)
    std::fprintf(stderr, "sealink_efficiency: protocol %d: result %d, %zu of %zu bytes arrived; %s\n", protocol, result,
                 got.size(), data.size(), report.c_str());
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  transferpeer::runPeerIfAsked();
  struct Line {
    const char* name;
    std::string options;
    double bytesPerSecond;
    size_t bytes;
    double goal;  // SEAlink / Xmodem
  };
  const Line lines[] = {
      {"115200 bit/s, 20 ms each way", "--rate 115200 --latency-ms 20 --seed 5", 11520,
       argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300000, 4.0},
      {"2400 bit/s, 200 ms round trip", "--rate 2400 --latency-ms 100 --seed 5", 240,
       argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 12000, 0},
  };
  bench::Scratch scratch;
  int missed = 0;
  for (const Line& l : lines) {
    const std::string data = bench::randomData(l.bytes, 3);
    double xmodem = pairRun(scratch.path, l.options, kProtocolXmodem, data);
    double sealink = pairRun(scratch.path, l.options, kProtocolSealink, data);
    double ex = xmodem > 0 ? l.bytes / (l.bytesPerSecond * xmodem) : 0;
    double es = sealink > 0 ? l.bytes / (l.bytesPerSecond * sealink) : 0;
    double ratio = ex > 0 ? es / ex : 0;
    std::printf("sealink_efficiency: %s, %zu bytes\n", l.name, l.bytes);
    std::printf("  Xmodem-128      %8.2f s  efficiency %.3f\n", xmodem, ex);
    std::printf("  SEAlink-derived %8.2f s  efficiency %.3f  = %.2fx Xmodem-128", sealink, es, ratio);
    if (l.goal > 0) std::printf(" (goal >= %.2fx)", l.goal);
    std::printf("\n");
    if (l.goal > 0 && ratio < l.goal) ++missed;
  }
  return missed == 0 ? 0 : 3;
}
