// Time of day, calendar time and delays as the program sees them. The host's side (the
// time source, the virtual clock of tests) is in pc/backend/clock.h.
#pragma once
#include <cstdint>

namespace pc {

struct DateTime {
  int year, month, day;          // 1980.., 1..12, 1..31
  int hour, minute, second;      // 0..23, 0..59, 0..59
  int hundredths;                // 0..99
  int weekday;                   // 0 = Sunday
};

// The program's clock reads. Each is a clock poll: an interrupt window, and a cheap
// sleep when nothing happened since the previous poll (the program is waiting).
uint32_t biosTicks();            // ticks since midnight, 1573040 per day (about 18.2 a second)
int64_t calendarSeconds();       // seconds since 1970-01-01 00:00 UTC
DateTime localDateTime();
void delayMs(unsigned milliseconds);  // interrupt windows while waiting
// A wait loop's deadline told to the idle sleeper (see wakeBy in pc/idle.h): the moment
// biosTicks() reaches `tick` (the next such moment, across midnight too), or
// calendarSeconds() reaches `second`. No clock poll of their own.
void wakeAtTick(uint32_t tick);
void wakeAtSecond(int64_t second);
// A microsecond count from the timer chip, for measuring short spans: no interrupt
// window, never sleeps.
uint64_t timerMicros();

}  // namespace pc
