// Ymodem on a simulated 115200 bit/s line with 20 ms latency each way: vortel sending to
// rb and receiving from sb -k, against lrzsz sb -k -> rb on the same line in the same
// run. Efficiency = file bytes / (line capacity x time).
//   bench_ymodem_efficiency [BYTES]   (default 200000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/transfer_support.h"
#include "transfer/transfer_values.h"
#include "transfer/ymodem.h"

namespace fs = std::filesystem;

namespace {

// The lrzsz pair and both vortel runs use these same line options, seed included, so the ratios
// compare like with like.
const std::string kLine = "--rate 115200 --latency-ms 20 --seed 13";
// At 8N1 a byte costs ten bit times, so the line carries at most 11520 bytes per second.
constexpr double kBytesPerSecond = 115200.0 / 10.0;

// Seconds vortel took, -1 when the transfer failed or the file was not intact.
double vortelRun(const fs::path& dir, bool send, const std::string& data) {
  fs::path peer = dir / (send ? "vr" : "vs"), local = dir / (send ? "UP" : "DL");
  // Both directories start empty, so an f.bin left from before cannot pass for one that arrived.
  fs::remove_all(peer);
  fs::remove_all(local);
  fs::create_directories(peer);
  fs::create_directories(local);
  std::ofstream((send ? local : peer) / "f.bin", std::ios::binary) << data;
  std::string farEnd = bench::linesimFarEnd(peer, kLine, dir / "vortel-report.txt", send ? "rb -b" : "sb -k f.bin");
  std::unique_ptr<pc::Line> line = bench::openCom1("ymodem_efficiency", farEnd);
  if (!line) return -1;
  setCurrentLineSpeed(115200);
  setWildcardRestart(true);
  auto start = std::chrono::steady_clock::now();
  // Sending names the file itself, while receiving names a directory: a Ymodem sender announces
  // the file name, and the result is read back below as DL/f.bin.
  int result = send ? ymodemSend((local / "f.bin").c_str(), false) : ymodemReceive((local.string() + "/").c_str(), false);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The clock has already stopped. Waiting for the report gives rb time to finish its file before
  // it is compared.
  bench::finishWithReport(dir / "vortel-report.txt", 10000);
  // A report left here would end the next run's wait at once, because finishWithReport stops at
  // the first newline it finds.
  fs::remove(dir / "vortel-report.txt");
  std::string got = bench::readWhole((send ? peer : local) / "f.bin");
  if (result != 0 || got != data)
    std::fprintf(stderr, "ymodem_efficiency: result %d, %zu of %zu bytes arrived\n", result, got.size(), data.size());
  return result == 0 && got == data ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
  bench::Scratch scratch;
  const std::string data = bench::randomData(bytes, 2);
  bench::preparePeerDirectories(scratch.path, data);
  std::printf("ymodem_efficiency: %zu bytes, linesim %s (capacity %.0f B/s)\n", bytes, kLine.c_str(), kBytesPerSecond);
  std::string report = bench::peerAgainstItself(scratch.path, kLine, "sb -k f.bin", "rb -b");
  double peerSeconds = bench::reportValue(report, "elapsed_s");
  bool peerIntact = bench::readWhole(scratch.path / "r" / "f.bin") == data;
  // For example, 200000 bytes in 20 s give 200000 / (11520 x 20) = 0.868. A failed or damaged peer
  // transfer gives 0.
  double peerEfficiency = peerSeconds > 0 && peerIntact ? bytes / (kBytesPerSecond * peerSeconds) : 0;
  std::printf("  lrzsz sb -k -> rb     %7.2f s  efficiency %.3f\n", peerSeconds, peerEfficiency);
  int worse = 0;
  for (bool send : {true, false}) {
    double seconds = vortelRun(scratch.path, send, data);
    double efficiency = seconds > 0 ? bytes / (kBytesPerSecond * seconds) : 0;
    // With no valid lrzsz figure the ratio is 0, which counts as worse and leads to exit status 3.
    double ratio = peerEfficiency > 0 ? efficiency / peerEfficiency : 0;
    if (ratio < 1.0) ++worse;
    std::printf("  vortel %-14s %7.2f s  efficiency %.3f  = %.3fx lrzsz (goal >= 1.00x)\n",
                send ? "-> rb" : "<- sb -k", seconds, efficiency, ratio);
  }
  return worse == 0 ? 0 : 3;
}
