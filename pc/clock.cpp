// The clock: the host's time source, or a virtual time that only moves when delays, idle waits or
// the test move it. The program's clock reads are polls: each is an interrupt window and
// may sleep when the program is only waiting for time to pass.
#include "pc/backend/clock.h"

#include <cstdio>
#include <cstdlib>

#include "pc/backend/device.h"
#include "pc/backend/interrupts.h"
#include "pc/idle.h"

namespace pc {
namespace {

constexpr uint64_t kTicksPerDay = 1573040;
constexpr uint64_t kMicrosPerDay = 86400ULL * 1000000;
constexpr uint64_t kVirtualStartUs = 1000000000;  // monotonic reading at the start

// Until the host installs its clock, reading time is a fault of the program's assembly.
[[noreturn]] void noClock() {
  std::fputs("vortel: no host clock installed\n", stderr);
  std::abort();
}
HostClock g_host = {
    [] () -> uint64_t { noClock(); },
    [] () -> int64_t { noClock(); },
    [] (int64_t) -> DateTime { noClock(); },
    [] (const DateTime&) -> int64_t { noClock(); },
};

bool g_virtual = false;
uint64_t g_virtualNowUs = kVirtualStartUs;
int64_t g_virtualEpochUs = 0;  // wall-clock microseconds at kVirtualStartUs

int64_t wallMicros() {
  if (g_virtual) return g_virtualEpochUs + int64_t(g_virtualNowUs - kVirtualStartUs);
  return g_host.wallMicros();
}

// Which clock the program read last: a wait loop reads the same one again and again, so
// only a repeated read with nothing else happening in between is taken as waiting.
enum class ClockRead { None, Ticks, Seconds, DateTime };
ClockRead g_lastRead = ClockRead::None;

// A wait that ended at an announced moment (the clock's next change, a loop's deadline)
// has news for the read that follows: it looks instead of sleeping once more.
void pollClock(ClockRead read) {
  interruptWindow();
  if (read == g_lastRead && !announcedMomentCame()) idlePoll();
  announcedMomentCame();  // its own wait's moment is what it reads now
  g_lastRead = read;
}

// A program reading the clock in a wait loop sees it change no sooner than at the next
// boundary of what it reads: the idle sleeper is told, so the wait needs no time cap.
void wakeAtNextBoundary(uint64_t elapsedUs, uint64_t periodUs) {
  clockChangesAt(monotonicMicros() + (periodUs - elapsedUs % periodUs));
}

struct LocalTime {
  DateTime fields;
  int64_t micros;  // within the second
};

LocalTime localAt(int64_t wallUs) {
  LocalTime t{};
  int64_t seconds = wallUs >= 0 ? wallUs / 1000000 : (wallUs - 999999) / 1000000;
  t.micros = wallUs - seconds * 1000000;
  t.fields = g_host.localFields(seconds);
  return t;
}

uint64_t microsSinceMidnight() {
  LocalTime t = localAt(wallMicros());
  uint64_t us = uint64_t(t.fields.hour * 3600 + t.fields.minute * 60 + t.fields.second) * 1000000 +
                uint64_t(t.micros);
  return us >= kMicrosPerDay ? kMicrosPerDay - 1 : us;  // leap second
}

}  // namespace

void installHostClock(const HostClock& clock) { g_host = clock; }

uint64_t monotonicMicros() {
  if (g_virtual) return g_virtualNowUs;
  return g_host.monotonicMicros();
}

uint64_t timerMicros() {
  noteTimerRead();
  return monotonicMicros();
}

uint32_t biosTicks() {
  pollClock(ClockRead::Ticks);
  uint64_t sinceMidnight = microsSinceMidnight();
  uint64_t ticks = sinceMidnight * kTicksPerDay / kMicrosPerDay;
  uint64_t nextTickUs = ((ticks + 1) * kMicrosPerDay + kTicksPerDay - 1) / kTicksPerDay;
  clockChangesAt(monotonicMicros() + (nextTickUs - sinceMidnight));
  return uint32_t(ticks);
}

int64_t calendarSeconds() {
  pollClock(ClockRead::Seconds);
  int64_t us = wallMicros();
  wakeAtNextBoundary(uint64_t(us % 1000000 + 1000000), 1000000);
  return us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
}

DateTime localDateTime() {
  pollClock(ClockRead::DateTime);
  LocalTime t = localAt(wallMicros());
  wakeAtNextBoundary(uint64_t(t.micros), 1000000);
  DateTime d = t.fields;
  if (d.second > 59) d.second = 59;
  d.hundredths = int(t.micros / 10000);
  return d;
}

void wakeAtTick(uint32_t tick) {
  uint64_t sinceMidnight = microsSinceMidnight();
  uint64_t atUs = (uint64_t(tick % kTicksPerDay) * kMicrosPerDay + kTicksPerDay - 1) / kTicksPerDay;
  if (atUs < sinceMidnight) atUs += kMicrosPerDay;  // after midnight
  wakeBy(monotonicMicros() + (atUs - sinceMidnight));
}

void wakeAtSecond(int64_t second) {
  int64_t us = second * 1000000 - wallMicros();
  wakeBy(monotonicMicros() + uint64_t(us > 0 ? us : 0));
}

// A delay waits for time alone: it announces its end, so it sleeps through in one wait.
void delayMs(unsigned milliseconds) {
  uint64_t deadline = monotonicMicros() + uint64_t(milliseconds) * 1000;
  do {
    wakeBy(deadline);
    idleWaitUntil(deadline);
  } while (monotonicMicros() < deadline);
}

void useVirtualClock(const DateTime& start) {
  int64_t seconds = g_host.secondsOfLocal(start);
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
