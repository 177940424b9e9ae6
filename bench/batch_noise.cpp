// Ymodem (vortel and lrzsz's sb/rb) and the SEAlink-derived protocol (vortel and a copy
// of itself) on a noisy simulated line (115200 bit/s, 20 ms, bit-error rate 1e-5 by
// default): RUNS transfers each way per protocol, each seeded differently. Every
// transfer must end intact or fail with a status; a success with wrong content is a
// fault (exit status 3).
//   bench_batch_noise [RUNS] [BER] [BYTES] [ymodem|sealink]   (default 20 1e-5 20000, both)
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

struct Tally {
  int intact = 0, failed = 0, wrong = 0;
  long flips = 0;
};

// One transfer; `weSend` puts vortel (this process) on the sending side.
void runOnce(const fs::path& dir, int protocol, bool weSend, const std::string& line, const std::string& data,
             Tally& tally) {
  fs::path up = dir / "UP", down = dir / "DL";
  fs::remove_all(dir);
  fs::create_directories(up);
  fs::create_directories(down);
  std::ofstream(up / "f.bin", std::ios::binary) << data;
  std::string report = (dir / "report.txt").string();
  std::string farEnd;
  if (protocol == kProtocolYmodem) {
    // lrzsz is the far end: it sends from UP or receives into DL.
    farEnd = bench::linesimFarEnd(weSend ? down : up, line, report, weSend ? "rb -b" : "sb -k f.bin");
  } else {
    transferpeer::Role far{protocol, !weSend, weSend ? down.string() + "/" : (up / "f.bin").string()};
    farEnd = transferpeer::peerWiring(far, line + " --report '" + report + "'");
  }
  std::unique_ptr<pc::Line> com1 = bench::openCom1("batch_noise", farEnd);
  if (!com1) return;
  setCurrentLineSpeed(115200);
  transferpeer::Role near{protocol, weSend, weSend ? (up / "f.bin").string() : down.string() + "/"};
  int result = transferpeer::runRole(near);
  std::string text = bench::finishWithReport(report, 30000);
  tally.flips += static_cast<long>(bench::reportValue(text, "a_to_b_flipped") + bench::reportValue(text, "b_to_a_flipped"));
  bool same = bench::readWhole(down / "f.bin") == data;
  // Our sender cannot know what the far end kept: its success must be right too.
  bool success = result == 0 && (!weSend || bench::reportValue(text, "status_b") == 0);
  if (success && same) ++tally.intact;
  else if (success) ++tally.wrong;
  else ++tally.failed;
}

}  // namespace

int main(int argc, char** argv) {
  transferpeer::runPeerIfAsked();
  int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  std::string ber = argc > 2 ? argv[2] : "1e-5";
  size_t bytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20000;
  std::string only = argc > 4 ? argv[4] : "";
  bench::Scratch scratch;
  int wrong = 0;
  for (int protocol : {kProtocolYmodem, kProtocolSealink}) {
    if (!only.empty() && only != (protocol == kProtocolYmodem ? "ymodem" : "sealink")) continue;
    for (bool weSend : {true, false}) {
      Tally tally;
      for (int run = 1; run <= runs; ++run) {
        std::string line = "--rate 115200 --latency-ms 20 --ber " + ber + " --seed " + std::to_string(run * 2 + weSend);
        runOnce(scratch.path / "run", protocol, weSend, line, bench::randomData(bytes, static_cast<unsigned>(run)), tally);
      }
      wrong += tally.wrong;
      std::printf("batch_noise: %s, vortel %s, %d runs of %zu bytes at BER %s: %d intact, %d failed with a status, "
                  "%d success with wrong content (bit flips on the line: %ld)\n",
                  protocol == kProtocolYmodem ? "Ymodem" : "SEAlink-derived",
                  protocol == kProtocolYmodem ? (weSend ? "-> rb" : "<- sb -k") : (weSend ? "-> vortel" : "<- vortel"),
                  runs, bytes, ber.c_str(), tally.intact, tally.failed, tally.wrong, tally.flips);
      std::fflush(stdout);
    }
  }
  return wrong == 0 ? 0 : 3;
}
