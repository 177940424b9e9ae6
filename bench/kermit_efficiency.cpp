// Kermit efficiency on a simulated 115200 bit/s line with 20 ms each way, against
// gkermit -S -e 94 (basic Kermit, no streaming) moving the same file on the same line
// in the same run. Efficiency = file bytes per second / line bytes per second (10 bits
// a character). Usage: bench_kermit_efficiency [file bytes] [--noise RUNS]
// --noise RUNS: instead, RUNS transfers each way with one bit in 100,000 flipped,
// counting intact, failed and wrong (a wrong file reported as received).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench/bench_support.h"
#include "common/config_record.h"
#include "pc/backend/clock.h"
#include "transfer/dispatcher.h"
#include "transfer/kermit.h"
#include "transfer/transfer_values.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Moves files of random bytes over a simulated serial line and compares what arrives with what was
// sent, byte for byte. In vortelRun this process is one end of the transfer, through COM1, and a
// gkermit started behind the line simulator is the other; gkermitRun puts gkermit at both ends.
// main must set g_linesim before anything else runs, since line() builds each simulator command
// from it. It then picks one of two modes: efficiency, which times one transfer of each kind, or
// noise, which sorts many transfers by outcome.
constexpr double kLineBytesPerSecond = 115200.0 / 10.0;
std::string g_linesim;

// A file that cannot be opened reads as an empty string, so a transfer that delivered nothing
// compares unequal to any non-empty source.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same length and seed give the same bytes; the low 8 bits of each generator output are kept.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// Finds the delivered file without relying on the name the receiver gave it. Directory order is
// unspecified, so the directory must hold no more than one entry; an empty one gives an empty
// path.
fs::path onlyFile(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) return e.path();
  return {};
}

std::string line(const std::string& options) { return g_linesim + " --rate 115200 --latency-ms 20 " + options; }

// vortel's side in this process, the peer behind the line simulator. Seconds, or -1.
double vortelRun(bool sending, const fs::path& peerDir, const fs::path& ownPath, const std::string& peer,
                 const std::string& options, int* result) {
  // The peer runs with peerDir as its working directory, so it finds f.bin there or leaves the
  // received file there. What follows the bare -- is the peer's own command line.
  std::string farEnd = "exec:cd '" + peerDir.string() + "' && " + line(options) + " --report /dev/null -- " + peer;
  std::unique_ptr<pc::Line> l = bench::openCom1("kermit_efficiency", farEnd);
  // This return leaves *result untouched, so callers preset it to 1 to have the run count as
  // failed.
  if (!l) return -1;
  ConfigRecord config{};
  setConfigDefaults(config, "");
  KermitSettings settings = kermitSettingsOf(config);
  resetTransferValues();
  // The buffer holds 255 characters and the terminator; snprintf would cut a longer path.
  char path[256];
  std::snprintf(path, sizeof path, "%s", ownPath.c_str());
  // The clock starts after openCom1 has returned, which keeps its 200 ms settling wait out of the
  // figure.
  auto start = Clock::now();
  *result = sending ? kermitSend(settings, path) : kermitReceive(settings, path);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The port has to let go of the line before l frees it on return.
  bench::closeCom1();
  return seconds;
}

// gkermit to gkermit through the line simulator; seconds, or -1.
double gkermitRun(const fs::path& dir, const std::string& name) {
  // The receiver works in r, so the arriving copy does not meet the source file of the same name.
  fs::create_directories(dir / "r");
  std::string command = "cd '" + dir.string() + "' && " + line("") + " --report /dev/null --a 'gkermit -S -e 94 -q -i -s " +
                        name + "' --b 'cd r && gkermit -S -e 94 -q -i -r'";
  // This time spans the whole shell command, including the start and exit of the simulator and
  // both gkermits.
  auto start = Clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

// peer/f.bin is the source for the reference run and for the receiving run, while f.bin in dir is
// what vortel sends. The exit status reflects only whether all three copies arrived intact; the
// speed goal is printed but does not affect it.
int efficiency(size_t bytes) {
  fs::path dir = fs::temp_directory_path() / ("vortel-kbench-" + std::to_string(getpid()));
  fs::create_directories(dir / "peer");
  fs::create_directories(dir / "in");
  const std::string data = randomBytes(bytes, 1);
  std::ofstream(dir / "peer" / "f.bin", std::ios::binary) << data;
  std::ofstream(dir / "f.bin", std::ios::binary) << data;

  double reference = gkermitRun(dir / "peer", "f.bin");
  // The received name may be in either case, so both spellings are tried.
  bool referenceIntact = readFile(dir / "peer" / "r" / "f.bin") == data ||
                         readFile(dir / "peer" / "r" / "F.BIN") == data;
  int sendResult = 1, receiveResult = 1;
  fs::create_directories(dir / "out");
  double send = vortelRun(true, dir / "out", dir / "f.bin", "gkermit -S -e 94 -q -i -r", "", &sendResult);
  bool sendIntact = sendResult == 0 && readFile(onlyFile(dir / "out")) == data;
  double receive = vortelRun(false, dir / "peer", (dir / "in").string() + "/", "gkermit -S -e 94 -q -i -s f.bin", "",
                             &receiveResult);
  bool receiveIntact = receiveResult == 0 && readFile(onlyFile(dir / "in")) == data;

  // For example, 32768 bytes in 4 s are 8192 bytes per second, and 8192 / 11520 gives 0.711. A
  // failed run's -1 becomes 0.
  auto eff = [&](double s) { return s > 0 ? double(bytes) / s / kLineBytesPerSecond : 0.0; };
  std::printf("kermit_efficiency: %zu random bytes, 115200 bit/s, 20 ms each way\n", bytes);
  std::printf("  gkermit -S -e 94 -> gkermit: %6.2f s  efficiency %.4f%s\n", reference, eff(reference),
              referenceIntact ? "" : "  (NOT INTACT)");
  std::printf("  vortel -> gkermit:           %6.2f s  efficiency %.4f  = %.3fx gkermit%s\n", send, eff(send),
              eff(send) / eff(reference), sendIntact ? "" : "  (NOT INTACT)");
  std::printf("  gkermit -> vortel:           %6.2f s  efficiency %.4f  = %.3fx gkermit%s\n", receive,
              eff(receive), eff(receive) / eff(reference), receiveIntact ? "" : "  (NOT INTACT)");
  std::printf("  (goal: at least 1.00x gkermit)\n");
  fs::remove_all(dir);
  return referenceIntact && sendIntact && receiveIntact ? 0 : 1;
}

int noise(int runs, size_t bytes) {
  fs::path dir = fs::temp_directory_path() / ("vortel-knoise-" + std::to_string(getpid()));
  int counts[2][3] = {};  // [receiving][intact, failed, wrong]
  for (int run = 0; run < runs; ++run) {
    for (int receiving = 0; receiving < 2; ++receiving) {
      // run * 2 + receiving is distinct for each transfer: run 3 gives 6 for sending and 7 for
      // receiving. It names the directory and seeds the data, and one more than it seeds the
      // line's noise.
      fs::path d = dir / std::to_string(run * 2 + receiving);
      fs::create_directories(d / "peer");
      // Serves both directions: the peer's working directory when vortel sends, vortel's download
      // directory when it receives.
      fs::create_directories(d / "in");
      const std::string data = randomBytes(bytes, static_cast<unsigned>(run * 2 + receiving));
      std::ofstream(d / "peer" / "f.bin", std::ios::binary) << data;
      std::ofstream(d / "f.bin", std::ios::binary) << data;
      std::string options = "--ber 1e-5 --seed " + std::to_string(run * 2 + receiving + 1);
      int result = 1;
      if (receiving)
        vortelRun(false, d / "peer", (d / "in").string() + "/", "gkermit -q -i -s f.bin", options, &result);
      else
        vortelRun(true, d / "in", d / "f.bin", "gkermit -q -i -r", options, &result);
      fs::path got = onlyFile(d / "in");
      // A nonzero result counts as failed whatever arrived. A zero result is intact only if a file
      // exists and matches; without the empty check, a missing file would pass for an empty
      // source.
      int kind = result != 0 ? 1 : (!got.empty() && readFile(got) == data ? 0 : 2);
      ++counts[receiving][kind];
      fs::remove_all(d);
    }
  }
  std::printf("kermit noise: %d transfers each way of %zu bytes, bit error rate 1e-5\n", runs, bytes);
  std::printf("  sending:   %d intact, %d failed, %d wrong\n", counts[0][0], counts[0][1], counts[0][2]);
  std::printf("  receiving: %d intact, %d failed, %d wrong\n", counts[1][0], counts[1][1], counts[1][2]);
  fs::remove_all(dir);
  // Reported failures are acceptable on a noisy line, so only wrong files make the exit status
  // nonzero.
  return counts[0][2] + counts[1][2] == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* bin = std::getenv("VORTEL_BIN");
  // The environment variable, when set, takes precedence over the directory compiled in.
  g_linesim = std::string(bin ? bin : VORTEL_BIN_DIR) + "/linesim";
  size_t bytes = 32 * 1024;
  int noiseRuns = 0;
  // A bare number sets the file size for either mode, and --noise takes the argument after it as
  // its run count.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--noise") == 0 && i + 1 < argc) noiseRuns = std::atoi(argv[++i]);
    else bytes = static_cast<size_t>(std::atol(argv[i]));
  }
  pc::useRealClock();
  return noiseRuns > 0 ? noise(noiseRuns, bytes) : efficiency(bytes);
}
