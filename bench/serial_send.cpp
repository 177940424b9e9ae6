// CPU while the driver sends continuously at 115200 bit/s (8N1) to a far end that
// swallows everything, the way a program sends: sendByte per byte, readByte between.
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/lines.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "serial/uart_driver.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  const std::string farEnd = "exec:cat >/dev/null";
  const double seconds = 5.0;
  std::string error;
  std::unique_ptr<pc::Line> line = host::makeLine(farEnd, error);
  if (!line) {
    std::fprintf(stderr, "serial_send: %s: %s\n", farEnd.c_str(), error.c_str());
    return 1;
  }
  pc::installComPort(0, line.get());
  PortSettings settings{0, 8, 8, 0, 1};
  if (openPort(settings) != 0) {
    std::fprintf(stderr, "serial_send: COM1 did not open\n");
    return 1;
  }
  setPortParameters(settings);
  pc::delayMs(200);

  long sent = 0;
  double cpuStart = cpuSeconds();
  uint64_t start = pc::monotonicMicros();
  uint64_t end = start + uint64_t(seconds * 1e6);
  while (pc::monotonicMicros() < end) {
    sendByte(static_cast<uint8_t>(sent));
    ++sent;
    readByte();
  }
  waitTransmitterIdle();
  double cpu = cpuSeconds() - cpuStart;
  double wall = double(pc::monotonicMicros() - start) / 1e6;
  double lineRate = 115200.0 / 10.0;  // bytes per second at 8N1
  std::printf("serial_send: %s, 115200 8N1, %.1f s, %ld bytes = %.0f B/s (%.1f%% of the "
              "line rate), CPU %.2f%% of one core (goal <= 10%%)\n",
              farEnd.c_str(), wall, sent, double(sent) / wall, 100.0 * double(sent) / wall / lineRate,
              100.0 * cpu / wall);
  shutdownPort();
  pc::installComPort(0, nullptr);
  return 0;
}
