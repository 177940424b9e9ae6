// Devices that keep time of their own (UARTs and their lines, the speaker, a terminal
// that redraws). They are served at every interrupt window, and idle waits sleep until
// the earliest event one of them announces.
#pragma once
#include <cstdint>
#include <limits>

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

// A poll found nothing: sleep (in poll(2) on the host's descriptors) until host input
// arrives, a device's next event, or a few milliseconds at most. On the virtual clock
// it advances time instead of sleeping. Ends with an interrupt window.
void idleWait();
// The same, but never past deadlineUs (delays use it).
void idleWaitUntil(uint64_t deadlineUs);

// For polls that cannot tell by themselves whether the program is waiting (the clock,
// a status register): idleWait() when nothing happened since the previous idlePoll(),
// else just note the moment. "Something happened" is any noteActivity(): delivered
// interrupts, data moved through a UART, keys read.
void idlePoll();
void noteActivity();

// Counts the idle waits that ended because a host descriptor became ready; a device
// whose far end is fed by descriptors serves it when this changes.
uint32_t hostInputCount();

}  // namespace pc
