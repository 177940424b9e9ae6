// Teletype output inside a window: cells, attributes and both cursors (the text state's,
// relative to the window, and the BIOS one, absolute) around the screen's last column.
#include "pc/video.h"
#include "support/ui_screen.h"
#include "ui/window.h"

using uitest::Screen;
using uitest::snapshot;

namespace {

class ScreenOutputTest : public uitest::UiTest {};

void expectBiosCursor(int col, int row) {  // absolute, 1-based
  int r, c;
  pc::getCursorPosition(r, c);
  EXPECT_EQ(c + 1, col);
  EXPECT_EQ(r + 1, row);
}

TEST_F(ScreenOutputTest, TeletypeInAWindowPaintsAndWrapsAtTheScreenEdge) {
  uitest::paintPattern();
  uint8_t under = snapshot().attr(15, 7);
  openWindow(11, 6, 30, 10, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  setTextAttribute(0x2F);
  gotoXY(3, 2);
  biosPutString("\x01" "a\tb");  // a picture character is painted; a tab is stored as is
  Screen s = snapshot();
  EXPECT_EQ(s.ch(13, 7), '\x01');
  EXPECT_EQ(s.attr(13, 7), 0x2F);
  EXPECT_EQ(s.ch(14, 7), 'a');
  EXPECT_EQ(s.ch(15, 7), '\t');
  EXPECT_EQ(s.attr(15, 7), 0x07);  // the window's blank, not repainted
  EXPECT_EQ(s.ch(16, 7), 'b');
  EXPECT_EQ(s.attr(16, 7), 0x2F);
  EXPECT_EQ(cursorX(), 7);
  EXPECT_EQ(cursorY(), 2);
  expectBiosCursor(17, 7);
  closeWindow();
  EXPECT_EQ(snapshot().attr(15, 7), under);

  // The teletype wraps at column 80 of the screen; the window's cursor then stays in it.
  openWindow(61, 6, 80, 10, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  setTextAttribute(0x1E);
  gotoXY(19, 1);
  biosPutChar('x');
  EXPECT_EQ(cursorX(), 20);
  expectBiosCursor(80, 6);
  biosPutChar('y');
  EXPECT_EQ(cursorX(), 1);
  EXPECT_EQ(cursorY(), 2);
  expectBiosCursor(1, 7);
  biosPutChar('z');
  s = snapshot();
  EXPECT_EQ(s.text(6, 79, 2), "xy");
  EXPECT_EQ(s.attr(80, 6), 0x1E);
  EXPECT_EQ(s.ch(61, 7), 'z');
  EXPECT_EQ(s.attr(61, 7), 0x1E);
  EXPECT_EQ(cursorX(), 2);
  expectBiosCursor(62, 7);
  closeWindow();
}

}  // namespace
