// The host's time: the monotonic and real-time clocks and local time from the C library.
#include "host/backends.h"

#include <time.h>

#include "pc/backend/clock.h"

namespace host {
namespace {

uint64_t monotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

int64_t wallMicros() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

pc::DateTime localFields(int64_t seconds) {
  time_t s = time_t(seconds);
  tm fields{};
  localtime_r(&s, &fields);
  pc::DateTime d{};
  d.year = fields.tm_year + 1900;
  d.month = fields.tm_mon + 1;
  d.day = fields.tm_mday;
  d.hour = fields.tm_hour;
  d.minute = fields.tm_min;
  d.second = fields.tm_sec;      // 60 in a leap second; the readers clamp
  d.weekday = fields.tm_wday;
  return d;
}

int64_t secondsOfLocal(const pc::DateTime& local) {
  tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;
  return int64_t(mktime(&fields));
}

}  // namespace

void installClock() {
  pc::installHostClock({monotonicMicros, wallMicros, localFields, secondsOfLocal});
}

}  // namespace host
