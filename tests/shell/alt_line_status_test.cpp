// Alt-L in the running program, before and during a call through the virtual modem: the
// window's labels, values and colours, and the clocks that keep running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"

namespace {

constexpr int kLabel = 0x17, kValue = 0x1B, kRule = 0x18;

// Positions inside the window at (15,3).
altkeys::WindowView statusWindow(const altkeys::Dump& d) { return {d, 15, 3}; }

// Turns a clock text into seconds: " 1:02:03" gives 3723, as %d skips the leading blank. Text
// without three numbers gives -1, which the callers' range checks have to catch.
int secondsOfDay(const std::string& clock) {
  int h = 0, m = 0, s = 0;
  return std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h * 3600 + m * 60 + s : -1;
}

// Holds what must look the same offline and online. Two coordinate orders meet here: d.text takes
// the screen row before the column, while w.at and w.attr take the column before the row, counted
// inside the window.
void expectFixedRows(const altkeys::WindowView& w, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(w.d.text(3, 15, 51), "╔" + altkeys::repeated("═", 26) + "╡ Present Line Status ╞╗");
  EXPECT_EQ(w.at(3, 3, 16), "COM Port Status:");
  EXPECT_EQ(w.at(20, 3, 21), "COM1:   2400, 8, N, 1");
  EXPECT_EQ(w.attr(3, 3), kLabel);
  EXPECT_EQ(w.attr(23, 3), kValue);
  for (int row : {4, 9, 13}) {
    EXPECT_EQ(w.at(6, row, 40), altkeys::repeated("─", 40)) << row;
    EXPECT_EQ(w.attr(6, row), kRule);
    // The rule fills columns 6 to 45, so the cells on either side, 5 and 46, have to be blank; a
    // rule one cell too long fails here.
    EXPECT_EQ(w.at(5, row, 1) + w.at(46, row, 1), "  ");
  }
  EXPECT_EQ(w.at(3, 6, 7), "Online:");
  EXPECT_EQ(w.at(25, 6, 12), "Time Online:");
  EXPECT_EQ(w.at(3, 7, 13), "Logged on to:");
  EXPECT_EQ(w.at(3, 8, 17), "Current Protocol:");
  EXPECT_EQ(w.at(3, 11, 45), "Script Name:     None      Script Active: No ");
  EXPECT_EQ(w.at(3, 12, 45), "Session Capture: Closed    Local Echo On: No ");
  EXPECT_EQ(w.attr(20, 12), kValue);
  EXPECT_EQ(w.attr(45, 12), kValue);
  EXPECT_EQ(w.at(3, 15, 13), "Current Time:");
  EXPECT_EQ(w.at(32, 15, 5), "Date:");
  char today[16];
  std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%y/%m/%d", std::localtime(&now));
  EXPECT_EQ(w.at(38, 15, 8), today);
  std::tm local = *std::localtime(&now);
  int nowSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  int apart = std::abs(nowSeconds - secondsOfDay(w.at(17, 15, 8)));
  // Takes the shorter way round the clock, so midnight between the dump and this check does no
  // harm: 23:59:50 against 00:00:05 is 86385 apart, or 15 the other way. The 60 seconds leave time
  // for the program to finish after the dump.
  EXPECT_LE(std::min(apart, 86400 - apart), 60) << w.at(17, 15, 8);
  EXPECT_EQ(w.attr(17, 15), kValue);
}

TEST(AltLineStatus, OfflineAndOnlineWithRunningClocks) {
  altkeys::LoopbackPeer peer;
  altkeys::VortelHome home;
  // Clock and date are set to the forms expectFixedRows compares with: hours from 0 to 23 and the
  // strftime pattern's year, month, day.
  home.config().clock12Hour = 0;
  home.config().dateFormat = 2;  // YY/MM/DD
  setPaddedText(home.config().defaultPhoneEntry.name, "Loopback Board");
  // The online window has to show this number as Zmodem, while the offline one shows None although
  // the entry is already set.
  home.config().defaultPhoneEntry.defaultProtocol = 6;
  std::string keys = altkeys::kStartKeys;
  keys += "{Alt-L}{until Present Line Status}{wait 300}{dump offline}{Esc}{wait 300}";
  keys += altkeys::dialKeys(peer.port());
  // The dumps online1 and online2 are at least 2600 ms apart, so clocks shown in whole seconds
  // must differ by one or more. The x that follows closes the window.
  keys += "{Alt-L}{until Present Line Status}{wait 300}{dump online1}{wait 2600}{dump online2}x{wait 300}{dump closed}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump offline = home.dump("offline");
  ASSERT_TRUE(offline.valid());
  altkeys::WindowView off = statusWindow(offline);
  expectFixedRows(off, "offline");
  EXPECT_EQ(off.at(11, 6, 3), "No ");
  EXPECT_EQ(off.at(38, 6, 8), " 0:00:00");
  EXPECT_EQ(off.at(25, 7, 18), "Nobody you know...");
  EXPECT_EQ(off.at(25, 8, 5), "None ");

  altkeys::Dump online1 = home.dump("online1"), online2 = home.dump("online2");
  ASSERT_TRUE(online1.valid());
  ASSERT_TRUE(online2.valid());
  altkeys::WindowView on1 = statusWindow(online1), on2 = statusWindow(online2);
  expectFixedRows(on1, "online");
  EXPECT_EQ(on1.at(11, 6, 3), "Yes");
  EXPECT_EQ(on1.at(25, 7, 15), "Loopback Board ");
  // All 18 columns are compared, so blanks must follow the name and no remains of a longer text
  // can pass.
  EXPECT_EQ(on1.at(25, 8, 18), "Zmodem            ");
  EXPECT_EQ(on1.attr(25, 8), kValue);
  // Time online counts from the directory's connect time (start-up here: the call was
  // dialled by hand) and, like the clock, moves on while the window is open.
  int online = secondsOfDay(on1.at(38, 6, 8)), later = secondsOfDay(on2.at(38, 6, 8));
  // Also rejects an unreadable time, since secondsOfDay would have returned -1.
  EXPECT_GE(online, 1) << on1.at(38, 6, 8);
  EXPECT_GE(later - online, 1);
  EXPECT_GE(secondsOfDay(on2.at(17, 15, 8)) - secondsOfDay(on1.at(17, 15, 8)), 1);

  // The key closes the window and goes nowhere else.
  altkeys::Dump closed = home.dump("closed");
  ASSERT_TRUE(closed.valid());
  EXPECT_EQ(closed.screen().find("Present Line Status"), std::string::npos);
  EXPECT_EQ(peer.data(), "");
}

}  // namespace
