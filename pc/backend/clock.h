// The host's side of the clock: the time source it installs at start-up, the platform's
// own time base, and the virtual clock of tests (delays and idle waits then advance it
// at once).
#pragma once
#include <cstdint>

#include "pc/clock.h"

namespace pc {

// What the host supplies. localFields gives the local calendar fields of a second since
// 1970 UTC (hundredths 0); secondsOfLocal is its inverse (the fields' hundredths and
// weekday are ignored).
struct HostClock {
  uint64_t (*monotonicMicros)();
  int64_t (*wallMicros)();       // microseconds since 1970-01-01 00:00 UTC
  DateTime (*localFields)(int64_t seconds);
  int64_t (*secondsOfLocal)(const DateTime& local);
};
void installHostClock(const HostClock& clock);

// The platform's own time base (devices, timers): no interrupt window, never sleeps.
uint64_t monotonicMicros();

// Tests: freeze time at the given local date-time; delays and idle waits move it on.
void useVirtualClock(const DateTime& start);
void advanceVirtualClock(uint64_t micros);
void useRealClock();
bool virtualClockActive();

}  // namespace pc
