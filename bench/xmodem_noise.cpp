// 1K-Xmodem on a noisy simulated line (115200 bit/s, 20 ms, bit-error rate 1e-5 by
// default): 20 transfers each way between vortel and lrzsz, each seeded differently.
// Every transfer must end intact or fail with a status; a success with wrong content
// is a fault (exit status 3).
//   bench_xmodem_noise [RUNS] [BER] [BYTES]   (default 20 1e-5 20000)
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

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  std::string ber = argc > 2 ? argv[2] : "1e-5";
  size_t bytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20000;
  bench::Scratch scratch;
  int wrong = 0;
  for (bool send : {false, true}) {
    int intact = 0, failed = 0, wrongHere = 0;
    long flips = 0;
    for (int run = 1; run <= runs; ++run) {
      fs::path peer = scratch.path / ("p" + std::to_string(run) + (send ? "s" : "r"));
      fs::create_directories(peer);
      const std::string data = bench::randomData(bytes, static_cast<unsigned>(run));
      fs::path local = peer / "local.bin";
      if (send) std::ofstream(local, std::ios::binary) << data;
      else std::ofstream(peer / "f.bin", std::ios::binary) << data;
      std::string farEnd =
          bench::linesimFarEnd(peer, "--rate 115200 --latency-ms 20 --ber " + ber + " --seed " + std::to_string(run),
                               peer / "report.txt", send ? "rx -c -b f.bin" : "sx -k f.bin");
      std::unique_ptr<pc::Line> line = bench::openCom1("xmodem_noise", farEnd);
      if (!line) return 1;
      setCurrentLineSpeed(115200);
      char path[256];
      std::snprintf(path, sizeof path, "%s", local.c_str());
      int result = send ? xmodemSend(path, true) : xmodemReceive(path, true);
      std::string report = bench::finishWithReport(peer / "report.txt", 15000);
      flips += static_cast<long>(bench::reportValue(report, "a_to_b_flipped") + bench::reportValue(report, "b_to_a_flipped"));
      std::string got = bench::readWhole(send ? peer / "f.bin" : local);
      bool same = got.size() >= data.size() && got.compare(0, data.size(), data) == 0 &&
                  got.find_first_not_of('\x1A', data.size()) == std::string::npos;
      // The sender cannot know what rx kept; a receiver's success must be right.
      bool peerOk = !send || (bench::reportValue(report, "status_b") == 0);
      if (result == 0 && peerOk && same) ++intact;
      else if (result == 0 && peerOk) ++wrongHere;
      else ++failed;
    }
    wrong += wrongHere;
    std::printf("xmodem_noise: 1K-Xmodem, vortel %s, %d runs of %zu bytes at BER %s: %d intact, %d failed with a "
                "status, %d success with wrong content (bit flips on the line: %ld)\n",
                send ? "-> rx" : "<- sx", runs, bytes, ber.c_str(), intact, failed, wrongHere, flips);
  }
  return wrong == 0 ? 0 : 3;
}
