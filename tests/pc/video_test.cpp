// BIOS video services on the 80 x 25 text screen.
#include "pc/backend/video.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint8_t ch(int row, int col) { return pc::videoMemory()[(row * 80 + col) * 2]; }
uint8_t attr(int row, int col) { return pc::videoMemory()[(row * 80 + col) * 2 + 1]; }

std::string rowText(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(ch(row, c));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void type(const std::string& s) {
  for (char c : s) pc::teletype(static_cast<uint8_t>(c));
}

void cursorIs(int row, int col) {
  int r, c;
  pc::getCursorPosition(r, c);
  EXPECT_EQ(r, row);
  EXPECT_EQ(c, col);
}

int g_bells = 0;

class VideoTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::setVideoMode(3);
    g_bells = 0;
    pc::setBellHandler([] { ++g_bells; });
  }
  void TearDown() override { pc::setBellHandler(nullptr); }
};

TEST_F(VideoTest, ModeSetClearsAndHomes) {
  type("junk");
  pc::setVideoMode(7);
  EXPECT_EQ(pc::videoMode(), 7);
  EXPECT_EQ(rowText(0), "");
  EXPECT_EQ(attr(24, 79), 0x07);
  cursorIs(0, 0);
  uint8_t start, end;
  pc::getCursorShape(start, end);
  EXPECT_EQ(start, 11);  // monochrome cell: 14 lines
  EXPECT_EQ(end, 12);
}

TEST_F(VideoTest, TeletypeControls) {
  pc::writeCharAttr(' ', 0x1E, 80);  // the attribute stays: teletype writes characters only
  type("abc\bX\rY\n");
  EXPECT_EQ(rowText(0), "YbX");
  EXPECT_EQ(attr(0, 0), 0x1E);
  cursorIs(1, 1);  // LF keeps the column
  type("\r\b");
  cursorIs(1, 0);  // BS stops at the left edge
  type("\a");
  EXPECT_EQ(g_bells, 1);
  EXPECT_EQ(rowText(1), "");  // BEL prints nothing
}

TEST_F(VideoTest, TeletypeWrapsAndScrolls) {
  pc::setCursorPosition(0, 78);
  type("123");
  EXPECT_EQ(ch(0, 78), '1');
  EXPECT_EQ(ch(0, 79), '2');
  EXPECT_EQ(ch(1, 0), '3');
  cursorIs(1, 1);

  pc::setVideoMode(3);
  type("top\r\n");
  pc::setCursorPosition(24, 0);
  pc::writeCharAttr(' ', 0x47, 80);
  type("last\n");
  EXPECT_EQ(rowText(0), "");  // "top" scrolled off
  EXPECT_EQ(rowText(23), "last");
  EXPECT_EQ(attr(24, 0), 0x47);  // the new row takes the attribute under the cursor
  cursorIs(24, 4);
  pc::setCursorPosition(24, 79);
  type("Z");  // the last cell wraps into a scroll
  EXPECT_EQ(ch(23, 79), 'Z');
  cursorIs(24, 0);
}

TEST_F(VideoTest, ScrollRectangles) {
  for (int r = 0; r < 25; ++r) {
    pc::setCursorPosition(r, 0);
    pc::writeCharAttr(static_cast<uint8_t>('A' + r), 0x07, 80);
  }
  pc::scrollUp(2, 10, 5, 19, 1, 0x1F);  // rows 2..5, columns 10..19 up by one
  EXPECT_EQ(ch(2, 10), 'D');
  EXPECT_EQ(ch(4, 19), 'F');
  EXPECT_EQ(ch(5, 10), ' ');
  EXPECT_EQ(attr(5, 15), 0x1F);
  EXPECT_EQ(ch(2, 9), 'C');   // outside the rectangle untouched
  EXPECT_EQ(ch(2, 20), 'C');
  EXPECT_EQ(ch(6, 10), 'G');

  pc::scrollDown(10, 0, 12, 79, 2, 0x70);
  EXPECT_EQ(ch(12, 0), 'K');
  EXPECT_EQ(ch(11, 0), ' ');
  EXPECT_EQ(attr(10, 79), 0x70);

  pc::scrollUp(20, 0, 24, 79, 0, 0x02);  // 0 lines clears
  for (int r = 20; r < 25; ++r) EXPECT_EQ(rowText(r), "");
  EXPECT_EQ(attr(24, 79), 0x02);
  pc::scrollUp(0, 0, 1, 79, 5, 0x07);  // more lines than rows clears as well
  EXPECT_EQ(rowText(0), "");
  pc::scrollUp(3, 0, 30, 99, 1, 0x07);  // bounds past the screen are clipped
  EXPECT_EQ(rowText(24), "");
}

TEST_F(VideoTest, WriteCharacterAttributeAndReadBack) {
  pc::setCursorPosition(3, 77);
  pc::writeCharAttr(0xC4, 0x1E, 5);  // runs on into the next row
  cursorIs(3, 77);                    // the cursor does not move
  EXPECT_EQ(ch(3, 79), 0xC4);
  EXPECT_EQ(ch(4, 1), 0xC4);
  EXPECT_EQ(ch(4, 2), ' ');
  EXPECT_EQ(pc::readCharAttr(), 0x1EC4);
  pc::writeChar('x', 2);             // keeps the attributes
  EXPECT_EQ(pc::readCharAttr(), 0x1E78);
  pc::setCursorPosition(24, 78);
  pc::writeCharAttr('e', 0x07, 10);  // stops at the end of the screen
  EXPECT_EQ(ch(24, 79), 'e');
}

TEST_F(VideoTest, CursorPositionShapeAndParking) {
  pc::setCursorShape(0x20, 0x20);
  uint8_t start, end;
  pc::getCursorShape(start, end);
  EXPECT_EQ(start, 0x20);
  pc::setCursorPosition(25, 0);  // parked below the screen
  cursorIs(25, 0);
  pc::setCursorPosition(40, 99);
  cursorIs(25, 79);
  pc::setCursorPosition(25, 0);
  type("p");  // output while parked lands on the last row
  EXPECT_EQ(ch(24, 0), 'p');
}

}  // namespace
