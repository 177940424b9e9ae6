// Idle CPU of a program-style polling loop (take a received byte, look at the keyboard)
// on COM1 with the line up and nothing arriving.
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "pc/backend/clock.h"
#include "pc/keyboard.h"
#include "serial/uart_driver.h"

namespace {

int measure(const std::string& farEnd, double seconds) {
  std::unique_ptr<pc::Line> line = bench::openCom1("serial_idle", farEnd);
  if (!line) return 1;

  long passes = 0, received = 0;
  double cpuStart = bench::cpuSeconds();
  uint64_t start = pc::monotonicMicros();
  uint64_t end = start + uint64_t(seconds * 1e6);
  while (pc::monotonicMicros() < end) {
    if (readByte() >= 0) ++received;
    if (pc::keyWaiting()) pc::readKey();
    ++passes;
  }
  double cpu = bench::cpuSeconds() - cpuStart;
  double wall = double(pc::monotonicMicros() - start) / 1e6;
  std::printf("serial_idle: %-16s %.1f s quiet, CPU %.3f%% of one core (goal <= 0.5%%), "
              "%ld loop passes, %ld bytes\n",
              farEnd.c_str(), wall, 100.0 * cpu / wall, passes, received);
  bench::closeCom1();
  return 0;
}

}  // namespace

int main() {
  int failed = measure("exec:cat", 5.0);
  failed |= measure("modem", 5.0);
  return failed;
}
