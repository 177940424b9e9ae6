// Idle CPU of a program-style polling loop (take a received byte, look at the keyboard)
// on COM1 with the line up and nothing arriving.
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/lines.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "serial/uart_driver.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int measure(const std::string& farEnd, double seconds) {
  std::string error;
  std::unique_ptr<pc::Line> line = host::makeLine(farEnd, error);
  if (!line) {
    std::fprintf(stderr, "serial_idle: %s: %s\n", farEnd.c_str(), error.c_str());
    return 1;
  }
  pc::installComPort(0, line.get());
  PortSettings settings{0, 8, 8, 0, 1};
  if (openPort(settings) != 0) {
    std::fprintf(stderr, "serial_idle: COM1 did not open\n");
    return 1;
  }
  setPortParameters(settings);
  pc::delayMs(200);  // let the far end settle

  long passes = 0, received = 0;
  double cpuStart = cpuSeconds();
  uint64_t start = pc::monotonicMicros();
  uint64_t end = start + uint64_t(seconds * 1e6);
  while (pc::monotonicMicros() < end) {
    if (readByte() >= 0) ++received;
    if (pc::keyWaiting()) pc::readKey();
    ++passes;
  }
  double cpu = cpuSeconds() - cpuStart;
  double wall = double(pc::monotonicMicros() - start) / 1e6;
  std::printf("serial_idle: %-16s %.1f s quiet, CPU %.3f%% of one core (goal <= 0.5%%), "
              "%ld loop passes, %ld bytes\n",
              farEnd.c_str(), wall, 100.0 * cpu / wall, passes, received);
  shutdownPort();
  pc::installComPort(0, nullptr);
  return 0;
}

}  // namespace

int main() {
  int failed = measure("exec:cat", 5.0);
  failed |= measure("modem", 5.0);
  return failed;
}
