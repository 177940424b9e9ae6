// Time of day, calendar time, a monotonic microsecond clock and delays: one service,
// replaceable by a virtual clock in tests (delays and idle waits then advance it at once).
#pragma once
#include <cstdint>

namespace pc {

struct DateTime {
  int year, month, day;          // 1980.., 1..12, 1..31
  int hour, minute, second;      // 0..23, 0..59, 0..59
  int hundredths;                // 0..99
  int weekday;                   // 0 = Sunday
};

// The platform's own time base (devices, timers): no interrupt window, never sleeps.
uint64_t monotonicMicros();
// The program's clock reads. Each is a clock poll: an interrupt window, and a cheap
// sleep when nothing happened since the previous poll (the program is waiting).
uint32_t biosTicks();            // ticks since midnight, 1573040 per day (about 18.2 a second)
int64_t calendarSeconds();       // seconds since 1970-01-01 00:00 UTC
DateTime localDateTime();
void delayMs(unsigned milliseconds);  // interrupt windows while waiting

// Tests: freeze time at the given local date-time; delays and idle waits move it on.
void useVirtualClock(const DateTime& start);
void advanceVirtualClock(uint64_t micros);
void useRealClock();
bool virtualClockActive();

}  // namespace pc
