// Efficiency of Xmodem and 1K-Xmodem on a simulated 115200 bit/s line with 20 ms latency
// each way: file bytes / (line capacity x time), for vortel receiving from sx, vortel
// sending to rx, and sx sending to rx on the same line in the same run.
//   bench_xmodem_efficiency [BYTES]   (default 200000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/transfer_support.h"
#include "transfer/transfer_values.h"
#include "transfer/xmodem.h"

namespace fs = std::filesystem;

namespace {

const std::string kLine = "--rate 115200 --latency-ms 20 --seed 11";
constexpr double kBytesPerSecond = 115200.0 / 10.0;

// Seconds vortel took for one transfer with the peer on COM1, -1 when it failed or the
// file did not arrive intact.
double vortelRun(const fs::path& dir, bool send, bool oneK, const std::string& data) {
  fs::path peer = dir / (send ? "vr" : "vs");
  fs::create_directories(peer);
  fs::path local = dir / (send ? "out.bin" : "in.bin");
  fs::remove(local);
  if (send) std::ofstream(local, std::ios::binary) << data;
  else std::ofstream(peer / "f.bin", std::ios::binary) << data;
  std::string program = send ? "rx -c -b f.bin" : (oneK ? "sx -k f.bin" : "sx f.bin");
  std::string farEnd = bench::linesimFarEnd(peer, kLine, dir / "vortel-report.txt", program);
  std::unique_ptr<pc::Line> line = bench::openCom1("xmodem_efficiency", farEnd);
  if (!line) return -1;
  setCurrentLineSpeed(115200);
  char path[256];
  std::snprintf(path, sizeof path, "%s", local.c_str());
  auto start = std::chrono::steady_clock::now();
  int result = send ? xmodemSend(path, oneK) : xmodemReceive(path, oneK);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bench::finishWithReport(dir / "vortel-report.txt", 5000);
  fs::remove(dir / "vortel-report.txt");
  std::string got = bench::readWhole(send ? peer / "f.bin" : local);
  bool intact = result == 0 && got.size() >= data.size() && got.compare(0, data.size(), data) == 0;
  return intact ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
  bench::Scratch scratch;
  const std::string data = bench::randomData(bytes, 1);
  bench::preparePeerDirectories(scratch.path, data);
  std::printf("xmodem_efficiency: %zu bytes, linesim %s (capacity %.0f B/s)\n", bytes, kLine.c_str(), kBytesPerSecond);
  int worse = 0;
  for (bool oneK : {false, true}) {
    const char* name = oneK ? "1K-Xmodem" : "Xmodem";
    std::string report = bench::peerAgainstItself(scratch.path, kLine, oneK ? "sx -k f.bin" : "sx f.bin", "rx -c -b f.bin");
    double peerSeconds = bench::reportValue(report, "elapsed_s");
    bool peerIntact = bench::readWhole(scratch.path / "r" / "f.bin").compare(0, data.size(), data) == 0;
    double peerEfficiency = peerSeconds > 0 && peerIntact ? bytes / (kBytesPerSecond * peerSeconds) : 0;
    std::printf("  %-9s lrzsz sx -> rx        %7.2f s  efficiency %.3f\n", name, peerSeconds, peerEfficiency);
    for (bool send : {false, true}) {
      double seconds = vortelRun(scratch.path, send, oneK, data);
      double efficiency = seconds > 0 ? bytes / (kBytesPerSecond * seconds) : 0;
      double ratio = peerEfficiency > 0 ? efficiency / peerEfficiency : 0;
      if (ratio < 1.0) ++worse;
      std::printf("  %-9s vortel %-14s %7.2f s  efficiency %.3f  = %.3fx lrzsz (goal >= 1.00x)\n", name,
                  send ? "-> rx" : "<- sx", seconds, efficiency, ratio);
    }
  }
  return worse == 0 ? 0 : 3;
}
