// Date and time texts and the elapsed-time helpers, on the virtual clock.
#include <gtest/gtest.h>

#include "pc/backend/clock.h"
#include "support/ui_screen.h"
#include "services/date_time.h"
#include "ui/window.h"

namespace {

// The tests compare whole strings, so leading blanks and the case of Am and Pm count as part of
// the format. Some helpers format values passed in, some convert text that was stored earlier, and
// the rest read the virtual clock, which the elapsed-time test moves forward by a known amount
// before checking.
class DateTimeTest : public uitest::UiTest {};  // the clock stands at 4 July 1994, 13:07:09

TEST_F(DateTimeTest, FormatDateInTheThreeStyles) {
  // The fields run year, day, month, as 31 and 12 in the later case show. The year prints as its
  // last two digits, so 2005 becomes 05.
  DosDate july4{1994, 4, 7};
  EXPECT_STREQ(formatDate(july4, kDateMMDDYY), "07/04/94");
  EXPECT_STREQ(formatDate(july4, kDateDDMMYY), "04/07/94");
  EXPECT_STREQ(formatDate(july4, kDateYYMMDD), "94/07/04");
  EXPECT_STREQ(formatDate(DosDate{2005, 31, 12}, kDateMMDDYY), "12/31/05");
  EXPECT_STREQ(todayString(kDateDDMMYY), "04/07/94");
}

TEST_F(DateTimeTest, RestyleStoredDates) {
  // Stored dates are year first whatever style is shown, so 94/07/04 is read as 4 July.
  EXPECT_STREQ(restyleDate("94/07/04", kDateMMDDYY), "07/04/94");
  EXPECT_STREQ(restyleDate("94/07/04", kDateDDMMYY), "04/07/94");
  EXPECT_STREQ(restyleDate("94/07/04", kDateYYMMDD), "94/07/04");
  EXPECT_STREQ(restyleDate("", kDateMMDDYY), "");            // nothing stored yet
}

TEST_F(DateTimeTest, FormatTimeTable) {
  // The two flags work independently. Hour 0 prints as 12 Am and hour 12 as 12 Pm, and an hour
  // below ten gets a leading blank to keep the columns aligned.
  struct Case {
    int h, m, s, flags;
    const char* text;
  } cases[] = {
      {0, 5, 0, kTime12Hour, "12:05 Am"},
      {13, 7, 9, kTime12Hour | kTimeSeconds, " 1:07:09 Pm"},
      {12, 0, 0, kTime12Hour, "12:00 Pm"},
      {11, 59, 0, kTime12Hour, "11:59 Am"},
      {9, 3, 0, 0, " 9:03"},
      {23, 59, 58, kTimeSeconds, "23:59:58"},
  };
  for (const Case& c : cases) EXPECT_STREQ(formatTime(c.h, c.m, c.s, c.flags), c.text);
  EXPECT_STREQ(clockString(kTimeSeconds), "13:07:09");
}

TEST_F(DateTimeTest, RestyleStoredTimes) {
  struct Case {
    const char* stored;
    bool twelve;
    const char* text;
  } cases[] = {
      {"13:07", false, "13:07"}, {"13:07", true, " 1:07 Pm"}, {" 9:30", true, " 9:30 Am"},
      {"12:15", true, "12:15 Pm"}, {" 0:05", true, " 0:05 Am"},
  };
  for (const Case& c : cases) EXPECT_STREQ(restyleTime(c.stored, c.twelve), c.text) << c.stored;
}

TEST_F(DateTimeTest, ElapsedAndClock) {
  int64_t start = pc::calendarSeconds();
  // The clock advances in microseconds. The 64-bit type matters, since 12307 seconds times 1000000
  // does not fit in 32 bits.
  pc::advanceVirtualClock(uint64_t{3 * 3600 + 25 * 60 + 7} * 1000000);
  EXPECT_EQ(secondsSince(start), 3 * 3600 + 25 * 60 + 7);
  EXPECT_STREQ(elapsedString(start, true), " 3:25:07");
  EXPECT_STREQ(elapsedString(start, false), " 3:25");
  EXPECT_STREQ(elapsedString(start - 30 * 3600, false), "33:25");   // hours not limited
  // The limit is inclusive: exactly 12307 seconds have passed, so 12307 is true and 12308 is not
  // yet.
  EXPECT_TRUE(timeElapsed(start, 12307));
  EXPECT_FALSE(timeElapsed(start, 12308));

  writeClock(3, 2, "Time:", 0, 14);
  uitest::Screen s = uitest::snapshot();
  // 13:07:09 plus 3:25:07 is 16:32:16, shown without seconds. Note that text takes the row first,
  // attr the column.
  EXPECT_EQ(s.text(2, 3, 12), "Time: 16:32 ");
  EXPECT_EQ(s.attr(3, 2), 0x07);
  EXPECT_EQ(s.attr(9, 2), 0x0E);
}

}  // namespace
