// CPU while the driver sends continuously at 115200 bit/s (8N1) to a far end that
// swallows everything, the way a program sends: sendByte per byte, readByte between.
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "pc/backend/clock.h"
#include "serial/uart_driver.h"

int main() {
  const std::string farEnd = "exec:cat >/dev/null";
  const double seconds = 5.0;
  std::unique_ptr<pc::Line> line = bench::openCom1("serial_send", farEnd);
  if (!line) return 1;

  long sent = 0;
  double cpuStart = bench::cpuSeconds();
  uint64_t start = pc::monotonicMicros();
  uint64_t end = start + uint64_t(seconds * 1e6);
  while (pc::monotonicMicros() < end) {
    sendByte(static_cast<uint8_t>(sent));
    ++sent;
    readByte();
  }
  waitTransmitterIdle();
  double cpu = bench::cpuSeconds() - cpuStart;
  double wall = double(pc::monotonicMicros() - start) / 1e6;
  double lineRate = 115200.0 / 10.0;  // bytes per second at 8N1
  std::printf("serial_send: %s, 115200 8N1, %.1f s, %ld bytes = %.0f B/s (%.1f%% of the "
              "line rate), CPU %.2f%% of one core (goal <= 10%%)\n",
              farEnd.c_str(), wall, sent, double(sent) / wall, 100.0 * double(sent) / wall / lineRate,
              100.0 * cpu / wall);
  bench::closeCom1();
  return 0;
}
