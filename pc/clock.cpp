// The clock: host time, or a virtual time that only moves when delays, idle waits or
// the test move it. The program's clock reads are polls: each is an interrupt window and
// may sleep when the program is only waiting for time to pass.
#include "pc/clock.h"

#include <time.h>

#include "pc/device.h"
#include "pc/interrupts.h"

namespace pc {
namespace {

constexpr uint64_t kTicksPerDay = 1573040;
constexpr uint64_t kMicrosPerDay = 86400ULL * 1000000;
constexpr uint64_t kVirtualStartUs = 1000000000;  // monotonic reading at the start

bool g_virtual = false;
uint64_t g_virtualNowUs = kVirtualStartUs;
int64_t g_virtualEpochUs = 0;  // wall-clock microseconds at kVirtualStartUs

int64_t wallMicros() {
  if (g_virtual) return g_virtualEpochUs + int64_t(g_virtualNowUs - kVirtualStartUs);
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void pollClock() {
  interruptWindow();
  idlePoll();
}

struct LocalTime {
  tm fields;
  int64_t micros;  // within the second
};

LocalTime localAt(int64_t wallUs) {
  LocalTime t{};
  int64_t seconds = wallUs >= 0 ? wallUs / 1000000 : (wallUs - 999999) / 1000000;
  t.micros = wallUs - seconds * 1000000;
  time_t s = time_t(seconds);
  localtime_r(&s, &t.fields);
  return t;
}

}  // namespace

uint64_t monotonicMicros() {
  if (g_virtual) return g_virtualNowUs;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

uint32_t biosTicks() {
  pollClock();
  LocalTime t = localAt(wallMicros());
  uint64_t sinceMidnight =
      uint64_t(t.fields.tm_hour * 3600 + t.fields.tm_min * 60 + t.fields.tm_sec) * 1000000 +
      uint64_t(t.micros);
  if (sinceMidnight >= kMicrosPerDay) sinceMidnight = kMicrosPerDay - 1;  // leap second
  return uint32_t(sinceMidnight * kTicksPerDay / kMicrosPerDay);
}

int64_t calendarSeconds() {
  pollClock();
  int64_t us = wallMicros();
  return us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
}

DateTime localDateTime() {
  pollClock();
  LocalTime t = localAt(wallMicros());
  DateTime d{};
  d.year = t.fields.tm_year + 1900;
  d.month = t.fields.tm_mon + 1;
  d.day = t.fields.tm_mday;
  d.hour = t.fields.tm_hour;
  d.minute = t.fields.tm_min;
  d.second = t.fields.tm_sec > 59 ? 59 : t.fields.tm_sec;
  d.hundredths = int(t.micros / 10000);
  d.weekday = t.fields.tm_wday;
  return d;
}

void delayMs(unsigned milliseconds) {
  uint64_t deadline = monotonicMicros() + uint64_t(milliseconds) * 1000;
  do {
    idleWaitUntil(deadline);
  } while (monotonicMicros() < deadline);
}

void useVirtualClock(const DateTime& start) {
  tm fields{};
  fields.tm_year = start.year - 1900;
  fields.tm_mon = start.month - 1;
  fields.tm_mday = start.day;
  fields.tm_hour = start.hour;
  fields.tm_min = start.minute;
  fields.tm_sec = start.second;
  fields.tm_isdst = -1;
  time_t seconds = mktime(&fields);
  g_virtual = true;
  g_virtualNowUs = kVirtualStartUs;
  g_virtualEpochUs = int64_t(seconds) * 1000000 + int64_t(start.hundredths) * 10000;
}

void advanceVirtualClock(uint64_t micros) {
  if (g_virtual) g_virtualNowUs += micros;
}

void useRealClock() { g_virtual = false; }

bool virtualClockActive() { return g_virtual; }

}  // namespace pc
