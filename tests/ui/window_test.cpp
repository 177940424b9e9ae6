// Window stack, frames, titles, colour conventions and the two output paths.
#include <cstring>

#include "common/config_record.h"
#include "pc/video.h"
#include "support/ui_screen.h"
#include "ui/window.h"

using uitest::Screen;
using uitest::snapshot;

namespace {

// Draws through the window calls and reads the result back as screen cells, attributes, text state
// and BIOS cursor. Windows form a stack: openWindow makes a new one current, and closeWindow
// brings back the screen, bounds, attribute and cursor from before it. Writes use 1-based
// positions relative to the current window, frame included, while snapshots use absolute screen
// positions, so many checks add the window's origin. The stack and drawing checks run with direct
// video both on and off, since the two paths must give equal screens.
class WindowTest : public uitest::UiTest {};

struct Saved {
  Screen screen;
  TextState state;
};

// Both members are copies, so later drawing cannot change what was saved.
Saved save() { return {snapshot(), textState()}; }

void expectRestored(const Saved& before, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_TRUE(snapshot() == before.screen);
  // A bytewise comparison covers the whole TextState, including fields added later.
  EXPECT_EQ(std::memcmp(&textState(), &before.state, sizeof(TextState)), 0);
  int row, col;
  pc::getCursorPosition(row, col);
  // The BIOS position is absolute and 0-based; the state's is 1-based within the window. With the
  // window top at 5 and the cursor on its row 2, the absolute row is 6 and the BIOS reports 5.
  EXPECT_EQ(row + 1, before.state.windowTop + before.state.cursorRow - 1);
  EXPECT_EQ(col + 1, before.state.windowLeft + before.state.cursorColumn - 1);
}

// Each state is saved just before the next window opens, after the attribute, cursor or text has
// been changed. Closing must therefore bring back the state as it was last left, not the one the
// window was opened with.
void nestedWindowsRestoreEverything() {
  uitest::paintPattern();
  setTextAttribute(0x1E);
  gotoXY(33, 7);
  Saved bare = save();
  openWindow(5, 3, 60, 20, {.fillStyle = 1, .frameStyle = 2, .frameColor = 14, .backColor = 1, .foreColor = 15}, "Outer");
  writeAt(4, 4, -1, "outer text");
  Saved outer = save();
  openWindow(10, 5, 30, 12, {.frameStyle = 1, .frameColor = 4, .backColor = 0, .foreColor = 12});
  setTextAttribute(0x4F);
  gotoXY(3, 2);
  Saved middle = save();
  openWindow(1, 1, 80, 25, {.fillStyle = 3, .frameStyle = 8, .frameColor = 2, .backColor = 7, .foreColor = 0}, "Top");
  writeAt(1, 1, 12, "on top");
  EXPECT_EQ(closeWindow(), 1);
  expectRestored(middle, "third window closed");
  EXPECT_EQ(closeWindow(), 1);
  expectRestored(outer, "second window closed");
  EXPECT_EQ(closeWindow(), 1);
  expectRestored(bare, "first window closed");
  EXPECT_EQ(topWindow(), nullptr);
  // An empty stack gives 0 and is not an error; loops that close all windows rely on it.
  EXPECT_EQ(closeWindow(), 0);
}

TEST_F(WindowTest, NestedWindowsRestoreScreenBoundsAttributeAndCursor) {
  setDirectVideo(true);
  nestedWindowsRestoreEverything();
}

TEST_F(WindowTest, NestedWindowsRestoreThroughBiosOutput) {
  setDirectVideo(false);
  nestedWindowsRestoreEverything();
}

TEST_F(WindowTest, BothOutputPathsDrawTheSameScreen) {
  auto draw = [] {
    uitest::paintPattern();
    // Both runs must begin from the same backdrop and text state, or leftovers of the first would
    // show up as a difference between the paths.
    resetTextState();
    openWindow(3, 2, 50, 14, {.fillStyle = 2, .frameStyle = 4, .frameColor = 11, .backColor = 1, .foreColor = 14}, "Paths");
    writeAt(2, 3, -1, "text that wraps around the right edge of this window, twice over");
    writeCentered(8, 12, "centre");
    drawFillRun(2, 10, 7, 3);
    putRepeated('x', 5);
    openWindow(20, 6, 40, 9, {.frameStyle = 1, .frameColor = 7, .backColor = 0, .foreColor = 7});
    // The window is 21 columns wide and the text has 27 characters, so starting on its last row,
    // 4, it runs over and scrolls.
    writeAt(1, 4, -2, "scrolls the small window up");
  };
  setDirectVideo(true);
  draw();
  Screen direct = snapshot();
  while (closeWindow()) {
  }
  setDirectVideo(false);
  draw();
  EXPECT_TRUE(snapshot() == direct);
}

// Each window is 6 by 4 cells with fill style 1. Style 9 draws the same frame as style 1, and
// style 0 draws none, so the fill reaches the edges.
TEST_F(WindowTest, FrameStylesAndFill) {
  struct Case {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  const Case cases[] = {
      {1, "┌────┐", "│░░░░│", "└────┘"}, {2, "╔════╗", "║░░░░║", "╚════╝"},
      {3, "╓────╖", "║░░░░║", "╙────╜"}, {4, "╒════╕", "│░░░░│", "╘════╛"},
      {5, "░░░░░░", "░░░░░░", "░░░░░░"}, {6, "▒▒▒▒▒▒", "▒░░░░▒", "▒▒▒▒▒▒"},
      {7, "▓▓▓▓▓▓", "▓░░░░▓", "▓▓▓▓▓▓"}, {8, "██████", "█░░░░█", "██████"},
      {9, "┌────┐", "│░░░░│", "└────┘"}, {0, "░░░░░░", "░░░░░░", "░░░░░░"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    openWindow(10, 5, 15, 8, {.fillStyle = 1, .frameStyle = c.style, .frameColor = 14, .backColor = 1, .foreColor = 7});
    Screen s = snapshot();
    EXPECT_EQ(s.text(5, 10, 6), c.top);
    EXPECT_EQ(s.text(6, 10, 6), c.middle);
    EXPECT_EQ(s.text(7, 10, 6), c.middle);
    EXPECT_EQ(s.text(8, 10, 6), c.bottom);
    // Style 5 uses the same character as the fill, so only this attribute check tells its frame
    // from style 0, which has no frame colour to test.
    if (c.style != 0) {
      EXPECT_EQ(s.attr(10, 5), 0x1E);
    }
    EXPECT_EQ(s.attr(12, 6), 0x17);
    closeWindow();
  }
}

TEST_F(WindowTest, TitleIsRightAlignedAgainstTheCorner) {
  openWindow(1, 1, 70, 10, {.frameStyle = 2, .frameColor = 14, .backColor = 1, .foreColor = 15}, "Dial");
  Screen s = snapshot();
  // The corner is at column 70, the closing mark at 69, and "Dial" at 64 to 67 with a blank on
  // either side.
  EXPECT_EQ(s.text(1, 61, 10), "═╡ Dial ╞╗");
  EXPECT_EQ(s.attr(62, 1), 0x1E);   // title marks in the frame colour
  EXPECT_EQ(s.attr(63, 1), 0x1F);   // blanks and title in the text colour
  EXPECT_EQ(s.attr(64, 1), 0x1F);
  EXPECT_EQ(s.attr(68, 1), 0x1F);
  EXPECT_EQ(s.attr(69, 1), 0x1E);
  closeWindow();

  openWindow(1, 1, 70, 10, {.frameStyle = 0, .frameColor = 14, .backColor = 1, .foreColor = 15}, "Dial");   // no frame: brackets in text colour
  s = snapshot();
  EXPECT_EQ(s.text(1, 61, 10), " [ Dial ] ");
  EXPECT_EQ(s.attr(62, 1), 0x1F);
  closeWindow();

  // A width of 10 leaves 4 characters for the title: "far" and the blank after it.
  openWindow(1, 1, 10, 3, {.frameStyle = 1, .frameColor = 14, .backColor = 1, .foreColor = 15}, "far too long a title");  // cut to W - 6
  EXPECT_EQ(snapshot().text(1, 1, 10), "┌┤ far  ├┐");
}

TEST_F(WindowTest, FrameColourEqualToBackgroundIsCorrected) {
  openWindow(10, 5, 30, 10, {.frameStyle = 1, .frameColor = 1, .backColor = 1, .foreColor = 14});
  // 14 AND 7 is 6, which keeps the frame visible on blue; the text colour stays 14.
  EXPECT_EQ(snapshot().attr(10, 5), 0x16);   // frame colour 14 AND 7 on blue
  EXPECT_EQ(currentAttr(), 0x1E);
}

TEST_F(WindowTest, OversizedBoundsCoverTheCurrentWindow) {
  uitest::paintPattern();
  Screen before = snapshot();
  openWindow(1, -2, 80, 28, {.frameStyle = 1, .frameColor = 15, .backColor = 0, .foreColor = 7});
  EXPECT_EQ(windowWidth(), 80);
  EXPECT_EQ(windowHeight(), 25);
  Screen s = snapshot();
  EXPECT_EQ(s.text(1, 1, 3), "┌──");
  EXPECT_EQ(s.text(25, 78, 3), "──┘");
  closeWindow();
  EXPECT_TRUE(snapshot() == before);

  openWindow(10, 5, 40, 15, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  // The unusable bounds do not replace the window's own: left stays 10 and bottom stays 15.
  openWindow(50, 20, 30, 22, {.frameStyle = 1, .frameColor = 7, .backColor = 0, .foreColor = 7});  // right < left: the current window again
  EXPECT_EQ(textState().windowLeft, 10);
  EXPECT_EQ(textState().windowBottom, 15);
}

TEST_F(WindowTest, ColourArgumentsOfTheWriteCalls) {
  openWindow(1, 1, 40, 10, {.frameStyle = 1, .frameColor = 15, .backColor = 1, .foreColor = 7});  // gray on blue
  // From 0 up, the number is a foreground on the current background. -1 keeps the current
  // attribute, -2 reverses it (0x17 to 0x71) and -3 brightens it (7 becomes 15). The colour holds
  // for that write alone, as the current attribute is 0x17 again afterwards.
  struct Case {
    int color;
    uint8_t attr;
  } cases[] = {{14, 0x1E}, {-1, 0x17}, {-2, 0x71}, {-3, 0x1F}, {4, 0x14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    writeAt(3, 2, c.color, "abc");
    EXPECT_EQ(snapshot().attr(3, 2), c.attr);
    EXPECT_EQ(snapshot().attr(5, 2), c.attr);
    EXPECT_EQ(currentAttr(), 0x17);
    EXPECT_EQ(cursorX(), 6);
    EXPECT_EQ(cursorY(), 2);
  }
  // Position 2 counts from 1 in the text, so the X at column 4 gets colour 12 on blue, 0x1C.
  writeWithHotKey(3, 4, 2, 12, "EXit");
  Screen s = snapshot();
  EXPECT_EQ(s.text(4, 3, 4), "EXit");
  EXPECT_EQ(s.attr(3, 4), 0x17);
  EXPECT_EQ(s.attr(4, 4), 0x1C);
  EXPECT_EQ(s.attr(5, 4), 0x17);
  writeWithHotKey(3, 5, 9, 12, "none");   // beyond the text: no highlight
  EXPECT_EQ(snapshot().attr(3, 5), 0x17);
}

TEST_F(WindowTest, MonochromeForcesWindowColoursAndWriteColours) {
  pc::setVideoMode(7);
  // The text state has to be reset after every mode change before the colour rules of the new mode
  // are checked.
  resetTextState();
  EXPECT_TRUE(isMonochrome());
  openWindow(5, 5, 30, 10, {.frameStyle = 1, .frameColor = 4, .backColor = 1, .foreColor = 14});
  EXPECT_EQ(snapshot().attr(5, 5), 0x0F);
  EXPECT_EQ(currentAttr(), 0x07);
  // Colour 12 has the intensity bit and becomes bright, 0x0F; colour 4 lacks it and becomes
  // normal, 0x07.
  writeAt(2, 2, 12, "W");
  writeAt(3, 2, 4, "G");
  EXPECT_EQ(snapshot().attr(6, 6), 0x0F);
  EXPECT_EQ(snapshot().attr(7, 6), 0x07);
  writeWithHotKey(2, 3, 1, 12, "Hot");    // hot key becomes bright
  EXPECT_EQ(snapshot().attr(6, 7), 0x0F);
  for (int mode : {0, 2}) {
    pc::setVideoMode(mode);
    resetTextState();
    EXPECT_TRUE(isMonochrome()) << mode;
  }
  pc::setVideoMode(3);
  resetTextState();
  EXPECT_FALSE(isMonochrome());
}

TEST_F(WindowTest, CentringAndWrappingInTheWindow) {
  openWindow(1, 1, 41, 5, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  // 41 columns less 10 characters leaves 31; half of that, rounded down, is 15 blanks, so the text
  // starts at column 16.
  writeCentered(2, -1, "0123456789");
  EXPECT_EQ(snapshot().text(2, 16, 10), "0123456789");
  EXPECT_EQ(snapshot().ch(15, 2), ' ');
  closeWindow();

  openWindow(11, 11, 15, 13, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  writeAt(4, 1, -1, "abcdefgh");        // wraps to the next row of the window
  EXPECT_EQ(snapshot().text(11, 11, 5), "   ab");
  EXPECT_EQ(snapshot().text(12, 11, 5), "cdefg");
  EXPECT_EQ(snapshot().text(13, 11, 5), "h    ");
  // "12345" fills the bottom row and X needs another, so the rows move up and "   ab" is lost.
  writeAt(1, 3, -1, "12345X");          // past the bottom row: the window scrolls up
  EXPECT_EQ(snapshot().text(11, 11, 5), "cdefg");
  EXPECT_EQ(snapshot().text(12, 11, 5), "12345");
  EXPECT_EQ(snapshot().text(13, 11, 5), "X    ");
  EXPECT_EQ(cursorX(), 2);
  EXPECT_EQ(cursorY(), 3);
  // "ab" replaces "cd", then X replaces the a after the CR. The LF keeps column 2, so y lands on
  // the 2 of "12345".
  writeAt(1, 1, -1, "ab\rX\ny");        // CR back to column 1, LF down one row
  EXPECT_EQ(snapshot().text(11, 11, 5), "Xbefg");
  EXPECT_EQ(snapshot().text(12, 11, 5), "1y345");
  gotoXY(9, 1);                         // outside the window: ignored
  EXPECT_EQ(cursorX(), 3);
}

TEST_F(WindowTest, CursorShapes) {
  for (int mode : {3, 7}) {
    pc::setVideoMode(mode);
    resetTextState();
    uint8_t start, end;
    cursorNormal();
    pc::getCursorShape(start, end);
    EXPECT_EQ(start, mode == 7 ? 11 : 6);
    EXPECT_EQ(end, mode == 7 ? 12 : 7);
    cursorBlock();
    pc::getCursorShape(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, mode == 7 ? 12 : 7);
    cursorHide();
    pc::getCursorShape(start, end);
    EXPECT_EQ(start, 0x20);
    int row, col;
    pc::getCursorPosition(row, col);
    // BIOS rows count from 0, so 25 is one below the last visible row: the cursor is moved off the
    // screen as well as switched off.
    EXPECT_EQ(row, 25);
    EXPECT_EQ(col, 0);
  }
}

TEST_F(WindowTest, TeletypeOutputPaintsTheBackground) {
  setTextAttribute(0x1E);
  gotoXY(1, 1);
  biosPutString("ab\r\nc");
  Screen s = snapshot();
  EXPECT_EQ(s.text(1, 1, 3), "ab ");
  EXPECT_EQ(s.attr(1, 1), 0x1E);
  EXPECT_EQ(s.attr(2, 1), 0x1E);
  EXPECT_EQ(s.attr(3, 1), 0x07);     // CR and LF paint nothing
  EXPECT_EQ(s.ch(1, 2), 'c');
  EXPECT_EQ(cursorX(), 2);
  EXPECT_EQ(cursorY(), 2);
  gotoXY(80, 25);
  // z is stored on row 25 before the scroll, which carries it to row 24 and the c from row 2 to
  // row 1.
  biosPutChar('z');                  // wraps and scrolls the whole screen
  s = snapshot();
  EXPECT_EQ(s.ch(80, 24), 'z');
  EXPECT_EQ(s.ch(1, 1), 'c');
  EXPECT_EQ(cursorY(), 25);
}

TEST_F(WindowTest, ScrollRegionUpAndCellWrites) {
  for (int row = 1; row <= 5; ++row) writeAt(1, row, -1, std::string(10, static_cast<char>('0' + row)).c_str());
  setTextAttribute(0x20);
  gotoXY(6, 4);
  // Only columns 3 to 6 of rows 2 to 4 move, so row 2 shows four 3s between its own 2s. The freed
  // cells of row 4 are blanked in the current attribute, 0x20.
  scrollRegionUp(3, 2, 6, 4, 1);
  Screen s = snapshot();
  EXPECT_EQ(s.text(2, 1, 10), "2233332222");
  EXPECT_EQ(s.text(3, 1, 10), "3344443333");
  EXPECT_EQ(s.text(4, 1, 10), "44    4444");
  EXPECT_EQ(s.attr(3, 4), 0x20);
  // The scroll takes the cursor from column 6 to column 1, so a caller must set its position
  // again.
  EXPECT_EQ(cursorX(), 1);
  EXPECT_EQ(cursorY(), 4);
  scrollRegionUp(1, 1, 10, 1, 0);    // 0 lines clears
  EXPECT_EQ(snapshot().text(1, 1, 10), "          ");

  gotoXY(7, 9);
  putCharAttr(2, 8, 3, '#', 0x4E);   // the cursor stays
  EXPECT_EQ(snapshot().text(8, 1, 5), " ### ");
  EXPECT_EQ(snapshot().attr(4, 8), 0x4E);
  EXPECT_EQ(cursorX(), 7);
  EXPECT_EQ(cursorY(), 9);
}

TEST_F(WindowTest, QueriesAndStartScreen) {
  startScreen(1, 14, true);
  EXPECT_EQ(currentAttr(), 0x1E);
  EXPECT_EQ(snapshot().attr(40, 13), 0x1E);
  EXPECT_EQ(currentForeground(), 14);
  EXPECT_EQ(currentBackground(), 1);
  // Reversing 0x1E makes 14 the background, which holds only three colour bits, so 14 AND 7 gives
  // 6. The bright form is unchanged because 14 is already bright.
  EXPECT_EQ(reverseAttr(), 0x61);
  EXPECT_EQ(brightAttr(), 0x1E);
  openWindow(11, 6, 30, 9, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  EXPECT_EQ(windowWidth(), 20);
  EXPECT_EQ(windowHeight(), 4);
  // Both edges count: 30 - 11 + 1 is 20 columns, and 20 times 4 rows is 80 cells.
  EXPECT_EQ(windowCells(), 80);
  closeWindow();
  ConfigRecord config{};
  config.backgroundColor = 4;
  config.textColor = 15;
  config.directVideo = 0;
  g_config = &config;
  applyConfiguredScreen();
  // The record is local to this test, so the global pointer must be cleared before it goes out of
  // scope.
  g_config = nullptr;
  EXPECT_EQ(currentAttr(), 0x4F);
  EXPECT_FALSE(directVideoOn());
  EXPECT_EQ(snapshot().attr(1, 1), 0x4F);
  // Names are padded to 13 characters, the length of "Light Magenta".
  EXPECT_STREQ(colorName(9), "LightBlue    ");
  EXPECT_STREQ(colorName(13), "Light Magenta");
}

}  // namespace
