// vortel's switches, and the -T wait on the virtual clock.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config_record.h"
#include "pc/backend/clock.h"
#include "shell/session_state.h"
#include "shell/timed_event.h"
#include "support/shell_rig.h"
#include "services/date_time.h"

namespace {

// The program name takes argv[0], as in a real start. The other pointers borrow from args, this
// function's own copy, which lives until readCommandLine has returned.
CommandLine readArgs(std::vector<std::string> args) {
  std::vector<const char*> argv{"VORTEL.EXE"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, Switches) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    bool event;
    std::string time;
    std::vector<int> numbers;
  };
  const std::string longName(200, 'x');
  // A value may be joined to its switch or follow as the next argument. After -D up to three
  // numbers are kept, so 4444 is dropped, and the -J behind it is still read. The long name keeps
  // 126 characters because the -J itself uses two of the 128.
  const std::vector<Case> cases = {
      {{}, "", false, "", {}},
      {{"-Jlogon", "-T8:00"}, "logon", true, "8:00", {}},
      {{"-j", "logon", "-t", "7:05p"}, "logon", true, "7:05p", {}},
      {{"-J", "-T10:00"}, "", true, "10:00", {}},          // a bare -J takes no switch as its value
      {{"stray", "-Jone", "-Jtwo"}, "two", false, "", {}},  // the last one counts
      {{"-Jone", "-J"}, "", false, "", {}},
      {{"-Xfoo", "bar"}, "", false, "", {}},                // unknown letters are ignored
      {{"-D1", "22", "333", "4444", "-Jx"}, "x", false, "", {1, 22, 333}},
      {{"-D", "5", "6"}, "", false, "", {5, 6}},
      {{"-J" + longName}, std::string(126, 'x'), false, "", {}},  // cut to 128 characters
  };
  for (const Case& c : cases) {
    std::string joined;
    // Each argument is cut to 20 characters for the trace, or the 200-character name would swamp a
    // failure message.
    for (const std::string& a : c.args) joined += a.substr(0, 20) + " ";
    SCOPED_TRACE(joined);
    CommandLine line = readArgs(c.args);
    EXPECT_EQ(line.scriptName, c.script);
    EXPECT_EQ(line.eventGiven, c.event);
    EXPECT_EQ(line.eventTime, c.time);
    EXPECT_EQ(line.dialNumbers, c.numbers);
  }
}

TEST(CommandLineTest, EventTimes) {
  struct Case {
    const char* value;
    bool valid;
    int hour, minute;
  };
  // A p on either end, in upper or lower case, adds 12 hours except to 12 itself: 7:05p is 19:05,
  // 12:30P stays 12:30. Hour 24 is kept but 25 becomes 0, and minute 75 becomes 0. Without a colon
  // the value is refused.
  const std::vector<Case> cases = {
      {"7:05p", true, 19, 5},  {"12:30P", true, 12, 30}, {"0:15", true, 0, 15},
      {"25:00", true, 0, 0},   {"24:00", true, 24, 0},   {"9:75", true, 9, 0},
      {"p11:59", true, 23, 59}, {"800", false, 0, 0},     {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Starting at -1, which no case expects, shows up a call that returns true without setting
    // both.
    int hour = -1, minute = -1;
    ASSERT_EQ(eventTimeOf(c.value, hour, minute), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
  }
}

class TimedEventTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shelltest::offerEscAfterScript(false);
  }
};

// Each wait starts on the virtual clock just before its event and ends within one
// notice (15 s) after the clock shows the event's hour and minute.
TEST_F(TimedEventTest, WaitEndsAtTheEventTime) {
  struct Case {
    const char* value;
    pc::DateTime start;
  };
  const std::vector<Case> cases = {
      {"7:05p", {1994, 7, 4, 19, 4, 20, 0, 1}},
      {"12:30P", {1994, 7, 4, 12, 29, 50, 0, 1}},
      {"0:15", {1994, 7, 4, 0, 14, 40, 0, 1}},
      {"25:00", {1994, 7, 4, 23, 59, 30, 0, 1}},  // midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The clock is set before begin is read, so the elapsed time below is purely virtual.
    pc::useVirtualClock(c.start);
    int hour = 0, minute = 0;
    ASSERT_TRUE(eventTimeOf(c.value, hour, minute));
    // Clears the log so that an earlier case's notice cannot satisfy the check at the end of the
    // loop.
    shelltest::clearScreenLog();
    int64_t begin = pc::calendarSeconds();
    waitForEvent(hour, minute);
    pc::DateTime now = pc::localDateTime();
    EXPECT_EQ(now.hour * 60 + now.minute, hour * 60 + minute);
    // The longest lead is 40 seconds, from 19:04:20 to 19:05; with one 15-second notice that makes
    // 55, inside the limit of 80. Counting calendar seconds keeps the case that crosses midnight
    // positive.
    EXPECT_LE(pc::calendarSeconds() - begin, 80);
    EXPECT_EQ(timedEventWaiting(), 1);
    std::string notice = std::string("Vortel waiting for event at ") + formatTime(hour, minute, 0, kTime12Hour);
    EXPECT_TRUE(shelltest::appeared(notice)) << notice;
  }
}

TEST_F(TimedEventTest, KeyAbandonsTheEvent) {
  pc::useVirtualClock({1994, 7, 4, 8, 0, 0, 0, 1});
  shelltest::setKeys("{wait 20000}x");
  int64_t begin = pc::calendarSeconds();
  waitForEvent(9, 0);
  // An abandoned event leaves 0 here, where a reached one leaves 1. The key comes after 20 seconds
  // and the event is an hour off, so a limit of 21 shows that the key ended the wait.
  EXPECT_EQ(timedEventWaiting(), 0);
  EXPECT_LE(pc::calendarSeconds() - begin, 21);
  EXPECT_TRUE(shelltest::keysUsed());
}

TEST_F(TimedEventTest, TwentyFourHoursShows24HourStyle) {
  g_config->clock12Hour = 0;
  pc::useVirtualClock({1994, 7, 4, 18, 59, 50, 0, 1});
  waitForEvent(19, 0);
  EXPECT_TRUE(shelltest::appeared(std::string("Vortel waiting for event at ") + formatTime(19, 0, 0, 0)));
}

}  // namespace
