// Devices that keep time of their own (UARTs and their lines, the speaker, a terminal
// that redraws). They are served at every interrupt window, and idle waits sleep until
// the earliest event one of them announces.
#pragma once
#include <cstdint>
#include <limits>

#include "pc/idle.h"

namespace pc {

constexpr uint64_t kNoEvent = std::numeric_limits<uint64_t>::max();

class Device {
 public:
  virtual ~Device() = default;
  // Bring the device up to the time nowUs (pc::monotonicMicros()). Called at every
  // interrupt window: return quickly when nothing is due.
  virtual void service(uint64_t nowUs) = 0;
  // The next moment at which the device will change without outside input. A moment
  // not after now means "serve me now"; service() must then resolve it, or idle waits
  // would not sleep.
  virtual uint64_t nextEventUs() const { return kNoEvent; }
};

void addDevice(Device* device);
void removeDevice(Device* device);
void serviceDevices();
uint64_t nextDeviceEventUs();   // earliest nextEventUs() of all devices

// The host's sleep: waits until host input arrives or timeoutUs passes (0: only looks)
// and returns how many of its descriptors are ready. Installed by the host at start-up;
// without one, idle waits do not sleep.
void setIdleSleep(int (*sleep)(uint64_t timeoutUs));

// Counts the idle waits that ended because a host descriptor became ready; a device
// whose far end is fed by descriptors serves it when this changes.
uint32_t hostInputCount();

}  // namespace pc
