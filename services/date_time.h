// Date and time texts in the configured styles, and elapsed-time helpers.
#pragma once
#include <cstdint>

// Declares the date styles, the time flags and the functions that turn dates and times into text;
// the returned pointers lead to static buffers that a later call reuses.
enum : int { kDateMMDDYY = 0, kDateDDMMYY = 1, kDateYYMMDD = 2 };
// Bits to be combined: 3 asks for both.
enum : int { kTime12Hour = 1, kTimeSeconds = 2 };

// The day comes before the month, and positional initializers must follow that order.
struct DosDate {
  int year;   // full year, e.g. 1994
  int day;    // 1..31
  int month;  // 1..12
};

char* formatDate(const DosDate& date, int style);
char* todayString(int style);
char* restyleDate(const char* stored, int style);
char* restyleTime(const char* stored, bool twelveHour);
char* formatTime(int hour, int minute, int second, int flags);
char* clockString(int flags);
char* elapsedString(int64_t start, bool withSeconds);
void writeClock(int col, int row, const char* label, int flags, int colour);
int64_t secondsSince(int64_t start);
bool timeElapsed(int64_t start, int64_t limit);
