// Date and time texts.
#include "services/date_time.h"

#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "ui/window.h"

namespace {

// Builds date and clock texts and measures elapsed time. todayString and clockString read the
// local clock and pass its parts to formatDate and formatTime, while elapsedString takes its
// seconds from secondsSince; this helper lays out the hours, minutes and seconds for both kinds of
// clock. Each function that returns a text keeps it in a static buffer of its own, so the next
// call of that function, direct or through a wrapper, overwrites the earlier result.
void formatClock(char* out, size_t size, long hour, int minute, int second, bool withSeconds) {
  if (withSeconds) std::snprintf(out, size, "%2ld:%02d:%02d", hour, minute, second);
  else std::snprintf(out, size, "%2ld:%02d", hour, minute);
}

}  // namespace

char* formatDate(const DosDate& date, int style) {
  static char buffer[16];
  // The second remainder keeps the two digits from going negative: 1994 gives 94, and -1 gives (-1
  // + 100) % 100 = 99.
  int yy = ((date.year % 100) + 100) % 100;
  int a = date.month, b = date.day, c = yy;
  if (style == kDateDDMMYY) {
    a = date.day;
    b = date.month;
  } else if (style == kDateYYMMDD) {
    a = yy;
    b = date.month;
    c = date.day;
  }
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", a % 100, b % 100, c % 100);
  return buffer;
}

char* todayString(int style) {
  pc::DateTime now = pc::localDateTime();
  return formatDate(DosDate{now.year, now.day, now.month}, style);
}

char* restyleDate(const char* stored, int style) {
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.8s", stored);
  // The rearranging below reads up to s[7], so a shorter text goes back as it is. The stored order
  // is year, month, day: "94/03/15" becomes "03/15/94" for kDateMMDDYY and "15/03/94" for
  // kDateDDMMYY. An unknown style returns the plain copy.
  if (std::strlen(buffer) < 8 || style == kDateYYMMDD) return buffer;
  const char* s = stored;
  if (style == kDateMMDDYY)
    std::snprintf(buffer, sizeof buffer, "%c%c/%c%c/%c%c", s[3], s[4], s[6], s[7], s[0], s[1]);
  else if (style == kDateDDMMYY)
    std::snprintf(buffer, sizeof buffer, "%c%c/%c%c/%c%c", s[6], s[7], s[3], s[4], s[0], s[1]);
  return buffer;
}

char* restyleTime(const char* stored, bool twelveHour) {
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.8s", stored);
  if (!twelveHour || std::strlen(buffer) < 2) return buffer;
  int hour = 0;
  for (int i = 0; i < 2; ++i)
    if (stored[i] >= '0' && stored[i] <= '9') hour = hour * 10 + (stored[i] - '0');
  // Only the two hour characters are replaced; the rest of the copy stays. "13:05:00" becomes "
  // 1:05:00 Pm".
  int shown = hour > 12 ? hour - 12 : hour;
  char hours[12];
  std::snprintf(hours, sizeof hours, "%2d", shown);
  buffer[0] = hours[0];
  buffer[1] = hours[1];
  std::strcat(buffer, hour < 12 ? " Am" : " Pm");
  return buffer;
}

char* formatTime(int hour, int minute, int second, int flags) {
  static char buffer[24];
  bool twelve = flags & kTime12Hour;
  // Must be taken before the hour is folded to 12-hour form, since 13 becomes 1 below and would
  // then read as morning.
  bool pm = hour >= 12;
  if (twelve) {
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
  }
  formatClock(buffer, sizeof buffer, hour, minute, second, flags & kTimeSeconds);
  if (twelve) std::strcat(buffer, pm ? " Pm" : " Am");
  return buffer;
}

char* clockString(int flags) {
  pc::DateTime now = pc::localDateTime();
  return formatTime(now.hour, now.minute, now.second, flags);
}

char* elapsedString(int64_t start, bool withSeconds) {
  static char buffer[32];
  int64_t seconds = secondsSince(start);
  // A clock set back after the start would give a negative span; it is shown as zero.
  if (seconds < 0) seconds = 0;
  // 3725 seconds split into 1 hour, 2 minutes and 5 seconds, giving " 1:02:05". Hours are not
  // wrapped into days.
  formatClock(buffer, sizeof buffer, static_cast<long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
              static_cast<int>(seconds % 60), withSeconds);
  return buffer;
}

void writeClock(int col, int row, const char* label, int flags, int colour) {
  gotoXY(col, row);
  if (label && *label) {
    writeAt(col, row, -1, label);
    writeString(" ");
  }
  char text[24];
  std::snprintf(text, sizeof text, "%s", clockString(flags));
  writeAt(cursorX(), cursorY(), colour, text);
}

int64_t secondsSince(int64_t start) { return pc::calendarSeconds() - start; }

bool timeElapsed(int64_t start, int64_t limit) { return secondsSince(start) >= limit; }
