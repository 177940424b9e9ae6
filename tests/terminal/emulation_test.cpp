#include "terminal/emulation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/terminal_harness.h"
#include "terminal/tty.h"
#include "ui/window.h"

using namespace terminal_test;

namespace {

TEST(Tty, EveryByteIsWrittenAndPassedOn) {
  setUpScreen();
  // Escape sequences are not interpreted: Esc and the rest are written as characters.
  EXPECT_EQ(feed([](uint8_t b) { return emulationReceive(0, b); }, "\x1b[2Jab"), "\x1b[2Jab");
  EXPECT_EQ(rowText(1, 1, 7), "\x1b[2Jab.");
  tearDownScreen();
}

TEST(Tty, KeySendsItsScanCode) {
  setUpScreen();
  std::string all;
  for (int scan = 0; scan < 256; ++scan) {
    ttyKey(static_cast<uint8_t>(scan));
    all += static_cast<char>(scan);
  }
  EXPECT_EQ(sent(), all);
  EXPECT_EQ(sentVia(), std::string(256, 'b'));
  tearDownScreen();
}

TEST(Emulation, DispatchByTerminalType) {
  struct Case {
    int type;
    std::string in, passed;
    int column, row;
  };
  // From (10, 5): "\x9b" "A" is a step up only where it counts as Esc (VT-100 and type 4).
  const Case cases[] = {
      {0, "\x9b" "A", "\x9b" "A", 12, 5}, {1, "\x9b" "A", "\x9b" "A", 12, 5},
      {2, "\x9b" "A", "\x9b" "A", 12, 5}, {3, "\x9b" "A", "", 10, 4},
      {4, "\x9b" "A", "", 10, 4},         {6, "\x9b" "A", "", 10, 5},
      {-1, "xyz", "", 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    setUpScreen();
    gotoXY(10, 5);
    std::string passed;
    for (char b : c.in)
      if (uint8_t d = emulationReceive(c.type, static_cast<uint8_t>(b))) passed += static_cast<char>(d);
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(cursorX(), c.column);
    EXPECT_EQ(cursorY(), c.row);
    if (c.type >= 6 || c.type < 0) {
      EXPECT_EQ(rowText(5), std::string(80, '.'));
    }
    tearDownScreen();
  }
}

TEST(Emulation, KeyDispatchByTerminalType) {
  // Up (0x48) in each type; an unknown type sends nothing.
  const std::string expected[] = {"H", "\x1b[A", "\x1b" "A", "\x1b[A", "\x1bOA", "\x1b[A", ""};
  for (int type = 0; type <= 6; ++type) {
    setUpScreen();
    emulationKey(type, 0x48);
    EXPECT_EQ(sent(), expected[type]) << type;
    tearDownScreen();
  }
}

// The two parsers keep their own escape state: a sequence VT is in the middle of does not
// swallow what ANSI receives meanwhile.
TEST(Emulation, EachParserHasItsOwnEscapeFlag) {
  setUpScreen();
  EXPECT_EQ(emulationReceive(3, 27), 0);
  EXPECT_EQ(feed([](uint8_t b) { return emulationReceive(1, b); }, "ok"), "ok");
  tearDownScreen();
}

// Arbitrary remote data through every type: the cursor stays on the screen and every
// call returns; a megabyte per type keeps this well within a second or two.
TEST(Emulation, ArbitraryBytesStayOnTheScreen) {
  std::mt19937 random(1234);
  for (int type = 0; type <= 4; ++type) {
    setUpScreen();
    for (int i = 0; i < (1 << 20); ++i) {
      // Mostly escape-sequence material, so sequences, parameters and finals are hit.
      static const char kAlphabet[] = "\x1b[;0123456789ABCDHJKfmnsu\x9b\x8f\t\r\n\f\bxY";
      uint32_t r = random();
      uint8_t byte = (r & 3) ? static_cast<uint8_t>(kAlphabet[(r >> 2) % (sizeof kAlphabet - 1)])
                             : static_cast<uint8_t>(r >> 8);
      if (byte == 7) continue;  // each bell is 100 ms of virtual time; nothing to check
      emulationReceive(type, byte);
    }
    EXPECT_GE(cursorX(), 1);
    EXPECT_LE(cursorX(), 80);
    EXPECT_GE(cursorY(), 1);
    EXPECT_LE(cursorY(), 25);
    tearDownScreen();
  }
}

}  // namespace
