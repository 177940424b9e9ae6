// What the benchmark programs share: the CPU time the process has used, and COM1
// wired to a host line and opened the way the program opens it.
#pragma once
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/backends.h"
#include "host/lines/lines.h"
#include "pc/clock.h"
#include "pc/backend/machine.h"
#include "serial/uart_driver.h"

namespace bench {

// Benchmarks run parts of the program without the platform: the host's side of the PC
// is installed before main.
inline const bool kHostBackendsInstalled = (host::installBackends(), true);

// User plus system CPU seconds of this process so far.
inline double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// COM1 wired to farEnd and opened at 115200 8N1, then 200 ms for the far end to settle.
// Null, after a message that names the benchmark, when the line or the port fails.
inline std::unique_ptr<pc::Line> openCom1(const char* benchName, const std::string& farEnd) {
  std::string error;
  std::unique_ptr<pc::Line> line = host::makeLine(farEnd, error);
  if (!line) {
    std::fprintf(stderr, "%s: %s: %s\n", benchName, farEnd.c_str(), error.c_str());
    return nullptr;
  }
  pc::installComPort(0, line.get());
  PortSettings settings{0, 8, 8, 0, 1};
  if (openPort(settings) != 0) {
    std::fprintf(stderr, "%s: COM1 did not open\n", benchName);
    pc::installComPort(0, nullptr);
    return nullptr;
  }
  setPortParameters(settings);
  pc::delayMs(200);
  return line;
}

// Undoes openCom1; the line may be freed afterwards.
inline void closeCom1() {
  shutdownPort();
  pc::installComPort(0, nullptr);
}

}  // namespace bench
