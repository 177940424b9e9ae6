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
  // Bring the device up to the time nowUs (pc::monotonicMicros()). Called at interrupt
  // windows when an event of some device is due, after every idle wait, and about once
  // a millisecond while the program is busy; it may find nothing to do.
  virtual void service(uint64_t nowUs) = 0;
  // The next moment at which the device will change without outside input. A moment
  // not after now means "serve me now"; service() must then resolve it, or idle waits
  // would not sleep.
  virtual uint64_t nextEventUs() const { return kNoEvent; }
  // A device that watches the program rather than keeping time (a test's screen log)
  // is served at every interrupt window; asked once, when it is added.
  virtual bool servedEveryWindow() const { return false; }
};

void addDevice(Device* device);
void removeDevice(Device* device);
// A device whose next event may have moved for a reason other than its service() (a
// register access, a new line) says so; windows otherwise trust the time it last gave.
void deviceChanged(const Device* device);
// Serves the devices whose events are due (all of them when one is) and returns the
// time it read: one clock read per window.
uint64_t serviceDevices();
// Around an interrupt handler (the controller calls them): its port accesses act at the
// time of the window that delivered it.
void enterInterruptHandler();
void leaveInterruptHandler();
uint64_t nextDeviceEventUs();   // earliest nextEventUs() of all devices, asked afresh

// The time of the port access in progress, as its window read it (the clock when no
// access is in progress): a device's register reads and writes need no clock of their own.
uint64_t accessMicros();

// A clock read's next change (the clock side of wakeBy): kept unless the program's own
// announcement holds.
void clockChangesAt(uint64_t us);
// Whether an idle wait has ended at an announced moment since the last call: a clock
// read then looks at once, even when another poll (a key look) did the waiting.
bool announcedMomentCame();
// The raw timer was read: until the next idle wait, a wait without a deadline sleeps at
// most a polled timer's step (the reader may wait for a time it did not announce).
void noteTimerRead();
// Tests: forget announced deadlines.
void resetIdleState();

// The host's sleep: waits until host input arrives or timeoutUs passes (0: only looks)
// and returns how many of its descriptors are ready. Installed by the host at start-up;
// without one, idle waits do not sleep.
void setIdleSleep(int (*sleep)(uint64_t timeoutUs));

// Counts the idle waits that ended because a host descriptor became ready; a device
// whose far end is fed by descriptors serves it when this changes.
uint32_t hostInputCount();

}  // namespace pc
