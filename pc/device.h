// Devices that keep time of their own (UARTs and their lines, the speaker). They are
// served at every interrupt window, and idle waits sleep until the earliest event one
// of them announces.
#pragma once
#include <cstdint>
#include <limits>

namespace pc {

constexpr uint64_t kNoEvent = std::numeric_limits<uint64_t>::max();

class Device {
 public:
  virtual ~Device() = default;
  // Bring the device up to the time nowUs (pc::monotonicMicros()).
  virtual void service(uint64_t nowUs) = 0;
  // The next moment at which the device will change without outside input.
  virtual uint64_t nextEventUs() const { return kNoEvent; }
};

void addDevice(Device* device);
void removeDevice(Device* device);
void serviceDevices();

// A poll found nothing: sleep (in poll(2) on the host's descriptors) until host input
// arrives, a device's next event, or a few milliseconds at most. On the virtual clock
// it advances time instead of sleeping.
void idleWait();

}  // namespace pc
