// The clock service: virtual time for tests, tick counting, delays and idle waits.
#include "pc/backend/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "pc/backend/device.h"

namespace {

// A device with events at fixed moments; records when it was served at or after one.
struct Metronome : pc::Device {
  uint64_t next;
  uint64_t period;
  std::vector<uint64_t> served;
  Metronome(uint64_t first, uint64_t every) : next(first), period(every) {}
  void service(uint64_t nowUs) override {
    if (nowUs < next) return;
    served.push_back(nowUs);
    next += period;
  }
  uint64_t nextEventUs() const override { return next; }
};

class VirtualClockTest : public ::testing::Test {
 protected:
  void start(int h, int m, int s, int hundredths = 0) {
    pc::useVirtualClock(pc::DateTime{2024, 1, 15, h, m, s, hundredths, 0});
  }
  void TearDown() override { pc::useRealClock(); }
  // A clock read right after some activity does not sleep: exact values.
  static uint32_t ticks() {
    pc::noteActivity();
    return pc::biosTicks();
  }
  static pc::DateTime now() {
    pc::noteActivity();
    return pc::localDateTime();
  }
};

TEST_F(VirtualClockTest, TicksSinceMidnight) {
  struct Case {
    int h, m, s, hundredths;
    uint32_t ticks;
  } cases[] = {{0, 0, 0, 0, 0},           {0, 0, 1, 0, 18},          {1, 0, 0, 0, 65543},
               {12, 0, 0, 0, 786520},     {23, 59, 59, 99, 1573039}};
  for (const Case& c : cases) {
    start(c.h, c.m, c.s, c.hundredths);
    EXPECT_EQ(ticks(), c.ticks) << c.h << ":" << c.m << ":" << c.s;
  }
}

TEST_F(VirtualClockTest, DelaysMoveTimeExactlyAndAcrossMidnight) {
  start(23, 59, 59, 50);
  uint64_t t0 = pc::monotonicMicros();
  pc::DateTime d = now();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.weekday, 1);  // a Monday
  EXPECT_EQ(d.hundredths, 50);
  pc::noteActivity();
  int64_t seconds = pc::calendarSeconds();
  pc::delayMs(1500);
  EXPECT_EQ(pc::monotonicMicros() - t0, 1500000u);
  d = now();
  EXPECT_EQ(d.day, 16);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.second, 1);
  EXPECT_EQ(d.hundredths, 0);
  EXPECT_EQ(ticks(), 18u);
  pc::noteActivity();
  EXPECT_EQ(pc::calendarSeconds(), seconds + 2);
}

TEST_F(VirtualClockTest, DelaysAndIdleWaitsServeDevicesAtTheirEvents) {
  start(12, 0, 0);
  uint64_t t0 = pc::monotonicMicros();
  Metronome m(t0 + 300, 700);
  pc::addDevice(&m);
  pc::delayMs(10);
  ASSERT_EQ(m.served.size(), 14u);  // 300, 1000, ..., 9400
  for (size_t i = 0; i < m.served.size(); ++i) EXPECT_EQ(m.served[i], t0 + 300 + 700 * i);
  // An idle wait moves to the next event, or on by 10 ms when there is none.
  uint64_t t1 = pc::monotonicMicros();
  pc::idleWait();
  EXPECT_EQ(pc::monotonicMicros(), m.served.back());
  EXPECT_EQ(pc::monotonicMicros(), t1 + 100);  // 10100
  pc::removeDevice(&m);
  t1 = pc::monotonicMicros();
  pc::idleWait();
  EXPECT_EQ(pc::monotonicMicros(), t1 + 10000);
}

TEST_F(VirtualClockTest, PollingTheClockWaitsInVirtualTime) {
  start(8, 30, 0);
  int64_t begin = pc::calendarSeconds();
  int polls = 0;
  while (pc::calendarSeconds() < begin + 3) ++polls;
  EXPECT_LE(polls, 3 * 100 + 2);  // each idle poll moves 10 ms on
  uint32_t t = pc::biosTicks();
  while (pc::biosTicks() < t + 18) {
  }
  SUCCEED();
}

// A device that, like a UART whose interrupt moves received bytes into the ring, makes
// something happen when it is served at its event.
struct Announcer : Metronome {
  using Metronome::Metronome;
  void service(uint64_t nowUs) override {
    size_t before = served.size();
    Metronome::service(nowUs);
    if (served.size() != before) pc::noteActivity();
  }
};

TEST_F(VirtualClockTest, WhatHappensDuringAnIdleWaitIsSeenByTheNextPoll) {
  start(9, 0, 0);
  uint64_t t0 = pc::monotonicMicros();
  Announcer a(t0 + 500, 1'000'000);
  pc::addDevice(&a);
  pc::noteActivity();
  pc::idlePoll();  // something had happened: no wait
  EXPECT_EQ(pc::monotonicMicros(), t0);
  pc::idlePoll();  // nothing new: waits for the event, which brings news
  EXPECT_EQ(pc::monotonicMicros(), t0 + 500);
  ASSERT_EQ(a.served.size(), 1u);
  pc::idlePoll();  // the caller has not looked at that news yet: no wait
  EXPECT_EQ(pc::monotonicMicros(), t0 + 500);
  pc::idlePoll();  // now it has
  EXPECT_GT(pc::monotonicMicros(), t0 + 500);
  pc::removeDevice(&a);
}

TEST(RealClock, FollowsTheHost) {
  pc::useRealClock();
  EXPECT_FALSE(pc::virtualClockActive());
  int64_t host = int64_t(time(nullptr));
  EXPECT_LE(std::abs(pc::calendarSeconds() - host), 2);
  uint64_t t0 = pc::monotonicMicros();
  pc::delayMs(15);
  EXPECT_GE(pc::monotonicMicros() - t0, 15000u);
  pc::DateTime d = pc::localDateTime();
  EXPECT_GE(d.year, 2024);
  EXPECT_LT(pc::biosTicks(), 1573040u);
}

}  // namespace

namespace {

// Idle waits on the host's clock, with a sleep that only records how long it was asked
// to sleep: what a wait loop announced decides that, not the time it takes.
std::vector<uint64_t> g_asked;
int recordSleep(uint64_t timeoutUs) {
  g_asked.push_back(timeoutUs);
  return 0;
}

}  // namespace

TEST(IdleDeadlines, AnnouncedWaitsSleepUntilTheirMomentAndLapseWhenSomethingHappens) {
  constexpr uint64_t kLater = 30'000'000;
  struct Case {
    const char* name;
    void (*loopPass)();         // what the wait loop did before its idle wait
    uint64_t atLeastUs, atMostUs;
  };
  const Case cases[] = {
      {"a tick read alone wakes at the next tick", [] { (void)pc::biosTicks(); }, 0, 55'000},
      {"a raw timer read alone wakes as a polled timer", [] { (void)pc::timerMicros(); }, 0, 25'000},
      {"an announced deadline outlasts the tick read",
       [] {
         (void)pc::biosTicks();
         pc::wakeBy(pc::monotonicMicros() + kLater);
       },
       5'000'000, kLater},
      {"and a timer read",
       [] {
         (void)pc::timerMicros();
         pc::wakeBy(pc::monotonicMicros() + kLater);
       },
       5'000'000, kLater},
      {"a tick read after the announcement does not shorten it",
       [] {
         pc::wakeBy(pc::monotonicMicros() + kLater);
         (void)pc::biosTicks();
       },
       5'000'000, kLater},
      {"something happening ends the announcement",
       [] {
         pc::wakeBy(pc::monotonicMicros() + kLater);
         pc::noteActivity();
         (void)pc::biosTicks();
       },
       0, 55'000},
      {"a deadline whose moment came gives the clock its ticks back, however quiet",
       [] {
         pc::wakeBy(pc::monotonicMicros());
         for (int i = 0; i < 8; ++i) pc::idleWait();
         (void)pc::biosTicks();
       },
       0, 55'000},
      {"a wait left for another reason takes its announcement along",
       [] {
         {
           pc::AnnouncedWait wait;
           pc::wakeBy(pc::monotonicMicros() + kLater);
         }
         (void)pc::biosTicks();
       },
       0, 55'000},
      {"an enclosing loop's next announcement holds again",
       [] {
         { pc::AnnouncedWait inner; }
         pc::wakeBy(pc::monotonicMicros() + kLater);
       },
       5'000'000, kLater},
      {"a second-boundary deadline", [] { pc::wakeAtSecond(pc::calendarSeconds() + 20); }, 5'000'000, 20'000'000},
      {"a tick deadline across midnight or not",
       [] { pc::wakeAtTick(pc::biosTicks() + 182); }, 5'000'000, 10'100'000},
  };
  pc::useRealClock();
  pc::setIdleSleep(recordSleep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::resetIdleState();
    pc::noteActivity();
    c.loopPass();
    g_asked.clear();
    pc::idleWait();
    ASSERT_FALSE(g_asked.empty());
    EXPECT_GE(g_asked.front(), c.atLeastUs);
    EXPECT_LE(g_asked.front(), c.atMostUs);
  }
  pc::setIdleSleep([](uint64_t) { return 0; });
  pc::resetIdleState();
}
