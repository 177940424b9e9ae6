// Zmodem on a simulated line (build/bin/linesim: 115200 bit/s, 20 ms each way, bit
// errors): vortel receiving from sz and sending to rz, against sz sending to rz on the
// same line with the same seeds. Efficiency = file bytes / (elapsed seconds x 11520 B/s);
// CPU per MiB of vortel's process against sz's (sending) and rz's (receiving).
//
//   bench_zmodem_line efficiency [SIZE_KIB [BER [SEED]]]   one size, one error rate
//   bench_zmodem_line noise BER COUNT [SIZE_KIB]           COUNT transfers each way,
//                                                           each intact or failed
#include <sys/resource.h>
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
#include "pc/backend/dos.h"
#include "serial/line_signals.h"
#include "transfer/dispatcher.h"
#include "transfer/transfer_values.h"
#include "transfer/zmodem.h"

namespace fs = std::filesystem;

namespace {

constexpr double kLineBytesPerSecond = 11520.0;

// Both globals are set in main before a transfer runs. g_self is absolute because the commands
// built from it change directory first.
fs::path g_dir;
std::string g_self;

// Goes up from the executable's directory to the build tree: build/bench/x leads to
// build/bin/linesim.
std::string linesim() { return fs::path(g_self).parent_path().parent_path() / "bin" / "linesim"; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string, so a missing arrival simply fails the
  // comparison with the data sent.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

std::string randomBytes(size_t n, uint32_t seed) {
  // The same seed yields the same bytes, so the runs being compared move identical files.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// `self --cpu FILE -- PROGRAM ARGS`: runs the program and writes its CPU seconds to FILE.
int cpuWrapper(int argc, char** argv) {
  // argv[1] is --cpu, argv[2] the output file, argv[3] the separator and argv[4] the program. main
  // checks argc > 4 before calling, and argv's closing null also ends the list given to execvp.
  const char* out = argv[2];
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[4], argv + 4);
    // Reached only when execvp fails. _exit ends the child without running the exit handlers or
    // flushing the stdio buffers it copied from the parent.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, so the CPU time of linesim and the shells around it
  // stays out of the figure.
  wait4(child, &status, 0, &usage);
  double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (FILE* f = std::fopen(out, "w")) {
    std::fprintf(f, "%.4f\n", cpu);
    std::fclose(f);
  }
  (void)argc;
  // Passes the program's own exit status on to whoever started the wrapper; death by a signal
  // becomes 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

double readCpu(const fs::path& p) { return std::atof(readFile(p).c_str()); }

std::string lineOptions(double ber, int seed) {
  char text[160];
  std::snprintf(text, sizeof text, "--rate 115200 --latency-ms 20 --ber %g --seed %d", ber, seed);
  return text;
}

// Prefixes a command so that this same executable runs it through cpuWrapper and leaves its CPU
// seconds in cpuFile.
std::string timed(const std::string& cpuFile, const std::string& command) {
  return "'" + g_self + "' --cpu '" + cpuFile + "' -- " + command;
}

// The defaults describe a failure, so a run that returns early counts as not intact.
struct Result {
  bool intact = false;
  double seconds = 0, cpu = 0;
};

// sz in src sending to rz in dst, both on the simulated line.
Result lrzszPair(const std::string& name, const std::string& data, double ber, int seed) {
  fs::path src = g_dir / "src", dst = g_dir / "dst";
  // Clearing dst keeps a file from an earlier run from being met by rz or taken for this run's
  // result.
  fs::remove_all(dst);
  fs::create_directories(src);
  fs::create_directories(dst);
  writeFile(src / name, data);
  std::string report = (g_dir / "pair.report").string();
  // The double quotes hand each side's whole command to linesim as one argument, and the single
  // quotes inside survive for the paths.
  std::string command = "'" + linesim() + "' " + lineOptions(ber, seed) + " --report '" + report +
                        "' --a \"cd '" + src.string() + "' && " +
                        timed((g_dir / "sz.cpu").string(), "sz -q " + name) + "\" --b \"cd '" +
                        dst.string() + "' && " + timed((g_dir / "rz.cpu").string(), "rz -q -y") +
                        "\" 2>/dev/null";
  Result r;
  double start = now();
  std::system(command.c_str());
  r.seconds = now() - start;
  std::string rep = readFile(report);
  // The simulator's own elapsed time replaces the wall time, which also covers starting the shell
  // and linesim. Without a report the wall time stands. The 10 skips the length of "elapsed_s=".
  if (const char* e = std::strstr(rep.c_str(), "elapsed_s=")) r.seconds = std::atof(e + 10);
  r.intact = readFile(dst / name) == data;
  r.cpu = readCpu(g_dir / "sz.cpu");
  return r;
}

// vortel receiving from sz (receive) or sending to rz, in this process.
Result vortelRun(bool receive, const std::string& name, const std::string& data, double ber,
                 int seed) {
  fs::path peer = g_dir / "peer", ours = g_dir / "ours";
  fs::remove_all(peer);
  fs::remove_all(ours);
  fs::create_directories(peer);
  fs::create_directories(ours);
  std::string peerCommand;
  if (receive) {
    writeFile(peer / name, data);
    peerCommand = timed((g_dir / "peer.cpu").string(), "sz -q " + name);
  } else {
    writeFile(ours / name, data);
    peerCommand = timed((g_dir / "peer.cpu").string(), "rz -q -y");
  }
  // The shell replaces itself with linesim, which runs the peer program behind the simulated line.
  // Timing is taken in this process, so the report is discarded.
  std::string farEnd = "exec:cd '" + peer.string() + "' && exec '" + linesim() + "' " +
                       lineOptions(ber, seed) + " --report /dev/null -- " + peerCommand +
                       " 2>/dev/null";
  std::unique_ptr<pc::Line> line = bench::openCom1("zmodem_line", farEnd);
  Result r;
  if (!line) return r;
  TransferContext context{};
  context.zmodem = zmodemSettingsOf(*g_config);
  setCurrentLineSpeed(115200);
  setLastSentByte(0);
  setWildcardRestart(true);
  char path[256];
  // main maps T: to g_dir, so this names the ours directory. Receiving passes just the directory,
  // since a Zmodem sender supplies the file name; sending passes the full file path.
  std::snprintf(path, sizeof path, "%s", receive ? "T:\\OURS\\" : ("T:\\OURS\\" + name).c_str());
  double cpuStart = bench::cpuSeconds();
  double start = now();
  int result = receive ? zmodemReceive(context, path) : zmodemSend(context, path);
  // Both readings are taken before the wait for the far end, so neither time nor CPU includes the
  // peer's shutdown.
  r.seconds = now() - start;
  r.cpu = bench::cpuSeconds() - cpuStart;
  // The far end's program has written its file when it has gone.
  double until = now() + 20;
  while (carrierDetect() && now() < until) pc::idleWait();
  bench::closeCom1();
  line.reset();
  std::string got = readFile((receive ? ours : peer) / name);
  // Success needs both a zero status and identical content; the received file must match in length
  // too.
  r.intact = result == 0 && got == data;
  // Singles out a zero status with different, non-empty content. A missing or empty file is
  // counted as failed without this line.
  if (got != data && !got.empty() && result == 0)
    std::printf("  WRONG CONTENT reported as success (%s)\n", name.c_str());
  return r;
}

void printRow(const char* who, const Result& r, size_t bytes) {
  // For example, 262144 bytes are 0.25 MiB: in 25 s that is 262144 / (25 x 11520) = 91.0%, and
  // 0.05 s of CPU becomes 0.200 s/MiB.
  double mib = double(bytes) / (1024.0 * 1024.0);
  std::printf("  %-26s %s  %7.2f s  efficiency %5.1f%%  CPU %.3f s/MiB\n", who,
              r.intact ? "intact" : "FAILED", r.seconds,
              100.0 * double(bytes) / (r.seconds * kLineBytesPerSecond), r.cpu / mib);
}

int efficiency(size_t kib, double ber, int seed) {
  const std::string data = randomBytes(kib * 1024, uint32_t(seed));
  const std::string name = "e" + std::to_string(kib) + ".bin";
  std::printf("zmodem_line: %zu KiB, 115200 bit/s, 20 ms, BER %g, seed %d\n", kib, ber, seed);
  Result pair = lrzszPair(name, data, ber, seed);
  printRow("sz -> rz (lrzsz both ends)", pair, data.size());
  Result recv = vortelRun(true, name, data, ber, seed);
  printRow("sz -> vortel", recv, data.size());
  Result send = vortelRun(false, name, data, ber, seed);
  printRow("vortel -> rz", send, data.size());
  // lrzsz's time is divided by vortel's, so above 1 means vortel was faster: 24 s against 25 s
  // gives 0.960.
  std::printf("  ratio to lrzsz: receive %.3f, send %.3f\n", pair.seconds / recv.seconds,
              pair.seconds / send.seconds);
  return 0;
}

int noise(double ber, int count, size_t kib) {
  // Index 0 counts receiving and index 1 sending, matching dir in the loop.
  int intact[2] = {0, 0}, failed[2] = {0, 0};
  for (int dir = 0; dir < 2; ++dir) {
    for (int i = 0; i < count; ++i) {
      const std::string data = randomBytes(kib * 1024, uint32_t(1000 + i));
      // The data seed and line seed depend on i alone, so both directions get the same files and
      // line options, and a repeated call uses them again.
      Result r = vortelRun(dir == 0, "n" + std::to_string(i) + ".bin", data, ber, 500 + i);
      (r.intact ? intact : failed)[dir]++;
    }
  }
  std::printf("zmodem_line noise: BER %g, %zu KiB, %d each way: receive %d intact %d failed; "
              "send %d intact %d failed; wrong content: see WRONG lines (none = none)\n",
              ber, kib, count, intact[0], failed[0], intact[1], failed[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_self = fs::absolute(argv[0]).string();
  // The wrapper role is handled before any setup, so the copies started through timed() create no
  // scratch directory or configuration.
  if (argc > 4 && std::strcmp(argv[1], "--cpu") == 0) return cpuWrapper(argc, argv);
  char dir[] = "/tmp/vortel-zbench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  fs::create_directories(g_dir / "ours");
  pc::dos::mapDrive('T', g_dir.string());
  // vortelRun takes its Zmodem settings from this record, so it must exist and hold its defaults
  // before the first transfer.
  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
  int rc = 0;
  std::string mode = argc > 1 ? argv[1] : "efficiency";
  // noise needs both BER and COUNT; every other command line takes the efficiency branch with its
  // defaults of 256 KiB, no bit errors and seed 11.
  if (mode == "noise" && argc > 3) {
    rc = noise(std::atof(argv[2]), std::atoi(argv[3]), argc > 4 ? size_t(std::atoi(argv[4])) : 32);
  } else {
    size_t kib = argc > 2 ? size_t(std::atoi(argv[2])) : 256;
    double ber = argc > 3 ? std::atof(argv[3]) : 0.0;
    int seed = argc > 4 ? std::atoi(argv[4]) : 11;
    rc = efficiency(kib, ber, seed);
  }
  fs::remove_all(g_dir);
  return rc;
}
