// What the transfer benchmarks share: the line simulator beside them in the build, lrzsz
// joined to itself on it, and files to move.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bench/bench_support.h"

namespace bench {

// build/bin of this build tree (the benchmarks live in build/bench).
inline std::string binDirectory() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

inline std::string readWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string randomData(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// The number after " key=" in the simulator's report line, or -1.
inline double reportValue(const std::string& report, const std::string& key) {
  size_t at = report.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::stod(report.substr(at + key.size() + 2));
}

// COM1's far end: `program` run in `dir` behind the line simulator with `line`, which
// writes its report line to `report` once the program has ended.
inline std::string linesimFarEnd(const std::filesystem::path& dir, const std::string& line,
                                 const std::filesystem::path& report, const std::string& program) {
  return "exec:cd '" + dir.string() + "' && exec " + binDirectory() + "/linesim " + line + " --report '" +
         report.string() + "' -- " + program + " 2>/dev/null";
}

// After a transfer: once the last byte has left the UART, waits up to `waitMs` for the
// simulator's report, closes COM1 and returns the report.
inline std::string finishWithReport(const std::filesystem::path& report, int waitMs) {
  waitTransmitterIdle();
  for (int i = 0; i < waitMs / 10 && readWhole(report).find('\n') == std::string::npos; ++i) pc::delayMs(10);
  closeCom1();
  return readWhole(report);
}

// A scratch directory under /tmp, removed at the end.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    char name[] = "/tmp/vortel-bench-XXXXXX";
    path = mkdtemp(name) ? name : "/tmp";
  }
  ~Scratch() {
    std::error_code ignored;
    if (path != "/tmp") std::filesystem::remove_all(path, ignored);
  }
};

// The sending side's file dir/s/f.bin holding `data`, and an empty receiving side dir/r.
inline void preparePeerDirectories(const std::filesystem::path& dir, const std::string& data) {
  std::filesystem::create_directories(dir / "s");
  std::filesystem::create_directories(dir / "r");
  std::ofstream(dir / "s" / "f.bin", std::ios::binary) << data;
}

// Runs `sender` in dir/s against `receiver` in dir/r on the simulated line; the report line.
inline std::string peerAgainstItself(const std::filesystem::path& dir, const std::string& line,
                                     const std::string& sender, const std::string& receiver) {
  std::filesystem::path report = dir / "peer-report.txt";
  std::string command = binDirectory() + "/linesim " + line + " --report '" + report.string() + "' --a 'cd \"" +
                        (dir / "s").string() + "\" && " + sender + "' --b 'cd \"" + (dir / "r").string() +
                        "\" && " + receiver + "' 2>/dev/null";
  if (std::system(command.c_str()) == -1) return "";
  return readWhole(report);
}

}  // namespace bench
