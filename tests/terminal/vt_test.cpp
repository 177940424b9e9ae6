/*
 * Feeds byte strings to the VT receiver and checks the cursor, the attribute, the text passed on
 * and chosen stretches of the screen. A case row gives the starting column, row and attribute,
 * then the input, then the same three as expected afterwards. The first table holds in both modes;
 * two smaller ones cover 0x8F and 0x9B, which the modes treat differently. The bell is checked
 * apart, by its tones.
 */
#include "terminal/vt.h"

#include <gtest/gtest.h>

#include <string>

#include "support/terminal_harness.h"
#include "ui/window.h"

using namespace terminal_test;

namespace {

// An untouched row and an erased one. Objects in one source file are initialised in order of
// definition, so these must stay above the tables that use them.
const std::string kDots = dots(80);
const std::string kBlanks = blanks(80);

uint8_t vt52(uint8_t byte) { return vtReceive(byte, kVt52Mode); }
uint8_t vt100(uint8_t byte) { return vtReceive(byte, kVt100Mode); }

// Cases that behave the same in both modes.
const ReceiveCase kVtCases[] = {
    {"J clears the rest of the screen", 10, 5, 0x07, "\x1b[J", 10, 5, 0x07, "", "",
     {{1, 4, kDots}, {1, 5, dots(9) + blanks(71)}, {1, 6, kBlanks}, {1, 25, kBlanks}}},
    {"J on the last row clears only its rest", 10, 25, 0x07, "\x1b[0J", 10, 25, 0x07, "", "",
     {{1, 24, kDots}, {1, 25, dots(9) + blanks(71)}}},
    {"1 J clears the screen above the cursor", 10, 5, 0x07, "\x1b[1J", 10, 5, 0x07, "", "",
     {{1, 1, kBlanks}, {1, 4, kBlanks}, {1, 5, blanks(9) + dots(71)}, {1, 6, kDots}}},
    {"2 J clears the screen and homes", 10, 5, 0x07, "\x1b[2J", 1, 1, 0x07, "", "",
     {{1, 1, kBlanks}, {1, 25, kBlanks}}},
    {"3 J does nothing", 10, 5, 0x07, "\x1b[3J", 10, 5, 0x07, "", "", {{1, 5, kDots}}},
    {"K clears to the end of the line", 10, 5, 0x17, "\x1b[K", 10, 5, 0x17, "", "",
     {{1, 5, dots(9), 0x07}, {10, 5, blanks(71), 0x17}, {1, 6, kDots}}},
    {"1 K blanks columns 1 to 9 and keeps 10", 10, 5, 0x07, "\x1b[1K", 10, 5, 0x07, "", "",
     {{1, 5, blanks(9) + dots(71)}}},
    {"2 K clears the line, cursor at column 1", 10, 5, 0x07, "\x1b[2K", 1, 5, 0x07, "", "",
     {{1, 4, kDots}, {1, 5, kBlanks}, {1, 6, kDots}}},
    {"9 K does nothing", 10, 5, 0x07, "\x1b[9K", 10, 5, 0x07, "", "", {{1, 5, kDots}}},
    {"colours are ignored", 1, 1, 0x07, "\x1b[31;44m", 1, 1, 0x07, "", "", {}},
    {"7 m black on light grey", 1, 1, 0x07, "\x1b[7m", 1, 1, 0x70, "", "", {}},
    {"1;31;44 m only brightens", 1, 1, 0x07, "\x1b[1;31;44m", 1, 1, 0x0F, "", "", {}},
    {"0 m light grey on black", 1, 1, 0x9E, "\x1b[0m", 1, 1, 0x07, "", "", {}},
    {"m without parameters changes nothing", 1, 1, 0x1E, "\x1b[m", 1, 1, 0x1E, "", "", {}},
    {"no cursor report", 12, 3, 0x07, "\x1b[6n", 12, 3, 0x07, "", "", {}},
    {"no save and restore", 7, 8, 0x07, "\x1b[s\x1b[1;1H\x1b[u", 1, 1, 0x07, "", "", {}},
    {"FF is shown as LF and passed on as 10", 5, 3, 0x07, "\f", 5, 4, 0x07, "\n", "",
     {{1, 3, kDots}}},
    {"Esc Y shows its position bytes", 1, 1, 0x07, "\x1bY#(", 3, 1, 0x07, "#(", "",
     {{1, 1, "#(."}}},
};

TEST(VtReceive, EdgeCasesInBothModes) {
  std::vector<ReceiveCase> cases = sharedCursorCases();
  cases.insert(cases.end(), std::begin(kVtCases), std::end(kVtCases));
  for (const ReceiveCase& c : cases) {
    expectReceiveCase(vt52, c);
    expectReceiveCase(vt100, c);
  }
}

// In the last row the pending 1 is thrown away, so 7m acts alone and gives 0x70. Literals are
// split where a hex escape would otherwise swallow the next digit or D.
const ReceiveCase kVt100Cases[] = {
    {"0x9B then 2J clears the screen", 10, 5, 0x07, "\x9b" "2J", 1, 1, 0x07, "", "",
     {{1, 5, kBlanks}}},
    {"0x9B [ A steps up", 10, 5, 0x07, "\x9b[3A", 10, 2, 0x07, "", "", {}},
    {"0x8F starts a sequence", 10, 5, 0x07, "\x8f" "D", 9, 5, 0x07, "", "", {}},
    {"0x9B inside a sequence starts it afresh", 10, 5, 0x07, "\x1b[1\x9b" "7m", 10, 5, 0x70, "",
     "", {}},
};

// From column 10 the three shown bytes move the cursor to 13 and leave the dots in columns 9 and
// 13 alone. Inside a sequence 0x9B is not a fresh start, so the attribute stays 0x07.
const ReceiveCase kVt52Cases[] = {
    {"0x9B is shown as a character", 10, 5, 0x07, "\x9b" "2J", 13, 5, 0x07, "\x9b" "2J", "",
     {{9, 5, ".\x9b" "2J."}}},
    {"0x9B alone is shown and passed on", 10, 5, 0x07, "\x9b\x8f", 12, 5, 0x07, "\x9b\x8f", "",
     {{10, 5, "\x9b\x8f"}}},
    {"0x9B inside a sequence is collected", 10, 5, 0x07, "\x1b[1\x9b" "7m", 10, 5, 0x07, "", "",
     {}},
};

TEST(VtReceive, EightBitIntroducers) {
  for (const ReceiveCase& c : kVt100Cases) expectReceiveCase(vt100, c);
  for (const ReceiveCase& c : kVt52Cases) expectReceiveCase(vt52, c);
}

// No fixture prepares the screen here. EXPECT checks carry on after a mismatch, so the teardown is
// still reached.
TEST(VtReceive, BellIsA900HzTone) {
  setUpScreen();
  EXPECT_EQ(vt52(7), 0);
  EXPECT_EQ(tones(), (std::vector<unsigned>{900, 0}));
  tearDownScreen();
}

}  // namespace
