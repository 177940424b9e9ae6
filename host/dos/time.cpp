// File dates and times: the packed DOS form and the modification time of a path.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

// Converts between seconds since 1970, local wall-clock seconds and packed DOS dates, and reads or
// sets a path's modification time. The path functions go through targetOf, which refuses device
// names and resolves the rest to a host path. The Local variants wrap the UTC ones and shift the
// value by the host's time zone.
bool targetOf(const std::string& path, detail::Resolved& target) {
  if (!deviceName(path).empty()) {
    setDosError(kErrNoDevice);
    return false;
  }
  return detail::resolve(path, target);
}

// Splits the time into local fields and reads them back as if they were UTC: in a zone one hour
// ahead, 0 becomes 3600.
int64_t localFromUtc(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  localtime_r(&t, &local);
  return static_cast<int64_t>(timegm(&local));
}

int64_t utcFromLocal(int64_t localSeconds) {
  time_t t = static_cast<time_t>(localSeconds);
  tm wall{};
  gmtime_r(&t, &wall);
  // -1 makes mktime work out whether daylight saving applies on that date.
  wall.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&wall));
}

}  // namespace

void packDosTime(int64_t secondsSince1970, uint16_t& date, uint16_t& time) {
  time_t t = static_cast<time_t>(secondsSince1970);
  tm local{};
  localtime_r(&t, &local);
  int year = local.tm_year + 1900;
  if (year < 1980) {  // DOS dates begin in 1980
    date = (1 << 5) | 1;
    time = 0;
    return;
  }
  if (year > 2107) {
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  // 15 June 1994 packs as (14 << 9) | (6 << 5) | 15 = 7375. The year has seven bits, hence the
  // limits above.
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Five bits hold the seconds in steps of two, so an odd second is rounded down.
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

int64_t unpackDosTime(uint16_t date, uint16_t time) {
  tm local{};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 15) - 1;
  local.tm_mday = date & 31;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 63;
  local.tm_sec = (time & 31) * 2;
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

int64_t fileModified(const std::string& path) {
  detail::Resolved target;
  if (!targetOf(path, target)) return -1;
  struct stat info;
  if (stat(target.host.c_str(), &info) != 0) return detail::fail(errno, target.drive, false);
  return static_cast<int64_t>(info.st_mtim.tv_sec);
}

int setFileModified(const std::string& path, int64_t secondsSince1970) {
  detail::Resolved target;
  if (!targetOf(path, target)) return -1;
  timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(secondsSince1970);
  times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, target.host.c_str(), times, 0) != 0)
    return detail::fail(errno, target.drive, true);
  return 0;
}

int64_t fileModifiedLocal(const std::string& path) {
  int64_t seconds = fileModified(path);
  return seconds < 0 ? -1 : localFromUtc(seconds);
}

int setFileModifiedLocal(const std::string& path, int64_t localSeconds) {
  return setFileModified(path, utcFromLocal(localSeconds));
}

}  // namespace host::dos
