/*
 * Drives the ANSI terminal one byte at a time and checks what it leaves on the screen, in the
 * cursor and attribute, and in the bytes passed on or sent back. Most cases are rows of a table,
 * run after a set of cursor cases shared through the harness; the tests below the table cover the
 * bell, colours, an interrupted sequence and scrolling. Each of those sets up and tears down its
 * own screen.
 */
#include "terminal/ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "support/terminal_harness.h"
#include "terminal/tty.h"
#include "ui/window.h"

using namespace terminal_test;

namespace {

// A row nothing has written to reads as dots, so kDots shows a line was left alone and kBlanks
// that it was cleared.
const std::string kDots = dots(80);
const std::string kBlanks = blanks(80);

// name, start column/row/attribute, bytes in, cursor, attribute, passed on, sent, cells
// (addressing, steps, TAB and BEL are in the shared cursor cases)
const ReceiveCase kAnsiCases[] = {
    {"rendition 1;31;44 bright red on blue", 1, 1, 0x07, "\x1b[1;31;44mX", 2, 1, 0x1C, "X", "",
     {{1, 1, "X", 0x1C}}},
    {"rendition 0 light grey on black", 1, 1, 0x9C, "\x1b[0m", 1, 1, 0x07, "", "", {}},
    {"rendition without parameters changes nothing", 1, 1, 0x1C, "\x1b[m", 1, 1, 0x1C, "", "", {}},
    {"rendition 7 black on light grey", 1, 1, 0x8F, "\x1b[7m", 1, 1, 0x70, "", "", {}},
    {"rendition 4 shows underline as blue", 1, 1, 0x4F, "\x1b[4m", 1, 1, 0x41, "", "", {}},
    {"rendition 5 sets blink", 1, 1, 0x07, "\x1b[5m", 1, 1, 0x87, "", "", {}},
    {"foreground keeps intensity, blink, background", 1, 1, 0x9F, "\x1b[34m", 1, 1, 0x99, "", "", {}},
    {"background keeps foreground and blink", 1, 1, 0x8F, "\x1b[42m", 1, 1, 0xAF, "", "", {}},
    {"empty parameter reads as 0", 1, 1, 0x07, "\x1b[1;;31m", 1, 1, 0x04, "", "", {}},
    {"CR collected into the parameter (285)", 4, 4, 0x07, "\x1b[32\rm", 4, 4, 0x07, "", "", {}},
    {"cursor report at column 12 row 3", 12, 3, 0x07, "\x1b[6n", 12, 3, 0x07, "", "\x1b[3;12R", {}},
    {"cursor report with any parameter", 80, 25, 0x07, "\x1b[n", 80, 25, 0x07, "", "\x1b[25;80R", {}},
    {"restore before any save stays", 7, 8, 0x07, "\x1b[u", 7, 8, 0x07, "", "", {}},
    {"save then restore", 7, 8, 0x07, "\x1b[s\x1b[20;30H\x1b[u", 7, 8, 0x07, "", "", {}},
    {"K clears to the end of the line", 10, 5, 0x17, "\x1b[2K", 10, 5, 0x17, "", "",
     {{1, 5, dots(9), 0x07}, {10, 5, blanks(71), 0x17}, {1, 6, kDots}}},
    {"J clears the screen whatever the parameter", 10, 5, 0x07, "\x1b[1J", 1, 1, 0x07, "", "",
     {{1, 1, kBlanks}, {1, 25, kBlanks}}},
    {"unknown final does nothing", 10, 5, 0x07, "\x1b[5z", 10, 5, 0x07, "", "", {{1, 5, kDots}}},
    {"FF clears and homes, not passed on", 10, 10, 0x07, "ab\f", 1, 1, 0x07, "ab", "",
     {{1, 10, kBlanks}}},
    {"Esc inside a sequence starts it afresh", 1, 1, 0x07, "\x1b[31\x1b[1m", 1, 1, 0x0F, "", "", {}},
    // 255 characters are kept: "[", 253 ";" and "1"; the "31" beyond is dropped, so the
    // last parameter is 1 (bright) rather than 131 (ignored).
    {"256-character sequence keeps its first 255", 1, 1, 0x07,
     "\x1b[" + std::string(253, ';') + "131m", 1, 1, 0x0F, "", "", {}},
};

TEST(AnsiReceive, EdgeCases) {
  for (const ReceiveCase& c : sharedCursorCases()) expectReceiveCase(ansiReceive, c);
  for (const ReceiveCase& c : kAnsiCases) expectReceiveCase(ansiReceive, c);
}

TEST(AnsiReceive, BellIsA900HzToneOf100ms) {
  setUpScreen();
  // The bell is consumed: 0 means nothing is passed on.
  EXPECT_EQ(ansiReceive(7), 0);
  // The 0 after 900 is the tone being switched off.
  EXPECT_EQ(tones(), (std::vector<unsigned>{900, 0}));
  tearDownScreen();
}

TEST(AnsiReceive, ColourMapTakesEveryAnsiColour) {
  // ANSI counts red as 1 and blue as 4, while a PC attribute has blue in bit 0 and red in bit 2.
  // So 1 and 4 change places, as do 3 (yellow) and 6 (cyan); the other four stay.
  const uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ansiColourMap[i], pc[i]);
    setUpScreen();
    feed(ansiReceive, "\x1b[3" + std::to_string(i) + ";4" + std::to_string(7 - i) + "m");
    // The shift binds tighter than the or, which puts the background in the high four bits. For i
    // = 1 the sequence is 31;46, and the result is 4 | 3 << 4 = 0x34.
    EXPECT_EQ(currentAttr(), pc[i] | pc[7 - i] << 4) << i;
    tearDownScreen();
  }
}

// The escape state outlives a change of terminal type: a sequence cut short is finished
// by the next letter ANSI receives.
TEST(AnsiReceive, SequenceSurvivesATypeChange) {
  setUpScreen();
  feed(ansiReceive, "\x1b[1;3");
  ttyReceive('a');
  ttyReceive('b');
  // The kept "1;3" and this "1" join to 1;31, bright red, or 0x0C. X lands in column 3 because the
  // TTY wrote a and b at the same cursor.
  EXPECT_EQ(feed(ansiReceive, "1mX"), "X");
  EXPECT_EQ(cellAttr(3, 1), 0x0C);
  EXPECT_EQ(rowText(1, 1, 3), "abX");
  tearDownScreen();
}

TEST(AnsiReceive, TextScrollsAtTheBottom) {
  setUpScreen();
  gotoXY(1, 25);
  feed(ansiReceive, "last\r\nnew");
  // The line feed on row 25 moves "last" up with its untouched dot behind it, while the row
  // scrolled in is blank, hence the space after "new".
  EXPECT_EQ(rowText(24, 1, 5), "last.");
  EXPECT_EQ(rowText(25, 1, 4), "new ");
  EXPECT_EQ(cursorY(), 25);
  tearDownScreen();
}

}  // namespace
