// Text output in the current window through either output path, and the BIOS-only calls
// (character with attribute, teletype, scrolling).
#include <algorithm>
#include <cstring>

#include "pc/video.h"
#include "ui/screen_cells.h"
#include "ui/window.h"

namespace {

// Writes characters and attributes to the screen and keeps the text state's cursor in step with
// the BIOS cursor. The string calls pass each character through outputChar, which changes only the
// text state, and then call syncCursor once at the end. putCell, saveCells, restoreCells and
// clearWindow choose between video memory and the BIOS by directVideoOn(), while putCharAttr and
// the scrolling calls use the BIOS in either mode. Window positions are 1-based and relative to
// the current window; the BIOS calls take 0-based screen positions.
constexpr char kFillChars[5] = {' ', '\xB0', '\xB1', '\xB2', '\xDB'};

bool onScreen(int col, int row) {
  return col >= 1 && row >= 1 && col <= pc::kTextColumns && row <= pc::kTextRows;
}

// Scrolls the current window up one row, blanking the bottom row in the current attribute.
void scrollWindowUp() {
  const TextState& s = textState();
  pc::scrollUp(s.windowTop - 1, s.windowLeft - 1, s.windowBottom - 1, s.windowRight - 1, 1,
               s.attribute);
}

// One character at the cursor, as the console output of a DOS compiler library does it.
void outputChar(uint8_t ch) {
  // Works on copies of the cursor so that wrapping and scrolling are settled before the state is
  // stored. Line feed keeps the column and carriage return keeps the row, so a new line needs
  // both. Backspace moves left without erasing.
  TextState& s = textState();
  int x = s.cursorColumn, y = s.cursorRow;
  switch (ch) {
    case 7:
      pc::teletype(7);
      return;
    case 8:
      if (x > 1) --x;
      break;
    case 10:
      ++y;
      break;
    case 13:
      x = 1;
      break;
    default:
      ui_detail::putCell(s.windowLeft + x - 1, s.windowTop + y - 1, ch, s.attribute);
      ++x;
      break;
  }
  // In a window 20 wide, a character at column 20 makes x 21, which becomes column 1 of the next
  // row. Text that fills the bottom-right cell therefore scrolls the window at once.
  if (x > windowWidth()) {
    x = 1;
    ++y;
  }
  if (y > windowHeight()) {
    scrollWindowUp();
    y = windowHeight();
  }
  s.cursorColumn = static_cast<uint8_t>(x);
  s.cursorRow = static_cast<uint8_t>(y);
}

}  // namespace

namespace ui_detail {

void putCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (!onScreen(col, row)) return;
  if (directVideoOn()) {
    // Each cell is two bytes, character then attribute. With 80 columns, row 2, column 3 is at
    // offset (80 + 2) * 2 = 164.
    uint8_t* cell = pc::videoMemory() + ((row - 1) * pc::kTextColumns + (col - 1)) * 2;
    cell[0] = ch;
    cell[1] = attr;
  } else {
    pc::setCursorPosition(row - 1, col - 1);
    pc::writeCharAttr(ch, attr, 1);
  }
}

// The rectangle must lie on the screen, because rows are copied without clipping, and cells needs
// two bytes for each position in it.
void saveCells(const TextState& b, uint8_t* cells) {
  int width = b.windowRight - b.windowLeft + 1;
  for (int row = b.windowTop; row <= b.windowBottom; ++row) {
    if (directVideoOn()) {
      const uint8_t* src = pc::videoMemory() + ((row - 1) * pc::kTextColumns + b.windowLeft - 1) * 2;
      std::memcpy(cells, src, static_cast<size_t>(width) * 2);
      cells += width * 2;
    } else {
      for (int col = b.windowLeft; col <= b.windowRight; ++col) {
        pc::setCursorPosition(row - 1, col - 1);
        // The BIOS returns the character in the low byte and the attribute in the high byte.
        // Splitting them this way gives the same layout as the direct copy, so either path can
        // restore what the other saved.
        uint16_t v = pc::readCharAttr();
        *cells++ = static_cast<uint8_t>(v & 0xFF);
        *cells++ = static_cast<uint8_t>(v >> 8);
      }
    }
  }
  // Reading through the BIOS moved the hardware cursor over the rectangle, so it is put back here.
  syncCursor();
}

void restoreCells(const TextState& b, const uint8_t* cells) {
  int width = b.windowRight - b.windowLeft + 1;
  for (int row = b.windowTop; row <= b.windowBottom; ++row) {
    if (directVideoOn()) {
      uint8_t* dst = pc::videoMemory() + ((row - 1) * pc::kTextColumns + b.windowLeft - 1) * 2;
      std::memcpy(dst, cells, static_cast<size_t>(width) * 2);
      cells += width * 2;
    } else {
      for (int col = b.windowLeft; col <= b.windowRight; ++col, cells += 2) {
        pc::setCursorPosition(row - 1, col - 1);
        pc::writeCharAttr(cells[0], cells[1], 1);
      }
    }
  }
  syncCursor();
}

}  // namespace ui_detail

char fillChar(int fillStyle) {
  // Styles outside 0 to 4 fall back to a blank.
  return kFillChars[(fillStyle >= 0 && fillStyle <= 4) ? fillStyle : 0];
}

void writeString(const char* text) {
  for (; *text; ++text) outputChar(static_cast<uint8_t>(*text));
  ui_detail::syncCursor();
}

// The caller's attribute is restored afterwards, but the cursor stays behind the text. gotoXY
// ignores a position outside the window, in which case the text starts where the cursor already
// was.
void writeAt(int col, int row, int color, const char* text) {
  uint8_t saved = currentAttr();
  setTextAttribute(colorAttribute(color));
  gotoXY(col, row);
  writeString(text);
  setTextAttribute(saved);
}

void writeCharAt(int col, int row, int color, char ch) {
  char text[2] = {ch, 0};
  writeAt(col, row, color, text);
}

void writeCentered(int row, int color, const char* text) {
  int length = static_cast<int>(std::strlen(text));
  int width = windowWidth();
  // Five characters in a width of 20 start at column (20 - 5) / 2 + 1 = 8. Text longer than the
  // window starts at column 1 and wraps.
  writeAt(length > width ? 1 : (width - length) / 2 + 1, row, color, text);
}

void writeWithHotKey(int col, int row, int hotPos, int hotColor, const char* text) {
  writeAt(col, row, -1, text);
  int length = static_cast<int>(std::strlen(text));
  // Position 0 or one past the end leaves the text without a highlighted letter.
  if (hotPos < 1 || hotPos > length) return;
  // On a monochrome screen low colours would map to the ordinary attribute 7, so brightness marks
  // the letter instead.
  if (isMonochrome() && hotColor >= 0) hotColor = -3;
  writeCharAt(col + hotPos - 1, row, hotColor, text[hotPos - 1]);
}

// Writes a run without moving the text cursor, wrapping or scrolling, which lets frames and fills
// reach the bottom-right cell. Only the start is checked against the screen, so the caller must
// keep count within the row.
void putCharAttr(int col, int row, int count, char ch, uint8_t attribute) {
  const TextState& s = textState();
  int absCol = s.windowLeft + col - 1, absRow = s.windowTop + row - 1;
  if (count < 1 || !onScreen(absCol, absRow)) return;
  pc::setCursorPosition(absRow - 1, absCol - 1);
  pc::writeCharAttr(static_cast<uint8_t>(ch), attribute, count);
  ui_detail::syncCursor();
}

// Goes through outputChar, so a long run wraps and may scroll, and control characters act instead
// of being drawn.
void putRepeated(char ch, int count) {
  for (int i = 0; i < count; ++i) outputChar(static_cast<uint8_t>(ch));
  ui_detail::syncCursor();
}

void drawFillRun(int col, int row, int count, int fillStyle) {
  gotoXY(col, row);
  putRepeated(fillChar(fillStyle), count);
}

void fillWindow(char ch, uint8_t attribute) {
  for (int row = 1; row <= windowHeight(); ++row)
    putCharAttr(1, row, windowWidth(), ch, attribute);
}

void clearWindow() {
  const TextState& s = textState();
  if (directVideoOn()) {
    // One run of blanks per row, clipped to the screen as single cells would be.
    int left = std::max<int>(s.windowLeft, 1), right = std::min<int>(s.windowRight, pc::kTextColumns);
    int top = std::max<int>(s.windowTop, 1), bottom = std::min<int>(s.windowBottom, pc::kTextRows);
    const uint8_t blank[2] = {' ', s.attribute};
    for (int row = top; row <= bottom; ++row) {
      uint8_t* cell = pc::videoMemory() + ((row - 1) * pc::kTextColumns + left - 1) * 2;
      for (int col = left; col <= right; ++col, cell += 2) std::memcpy(cell, blank, 2);
    }
  } else {
    // A line count of 0 asks the BIOS to blank the whole rectangle.
    pc::scrollUp(s.windowTop - 1, s.windowLeft - 1, s.windowBottom - 1, s.windowRight - 1, 0,
                 s.attribute);
  }
  gotoXY(1, 1);
}

void biosPutChar(char ch) {
  uint8_t c = static_cast<uint8_t>(ch);
  TextState& s = textState();
  // Most characters are no control from BEL to CR and land before the screen's last column:
  // blank-then-teletype then comes down to storing the character with the current attribute
  // and stepping the cursor one column, in the BIOS and in the text state alike.
  int row = s.windowTop + s.cursorRow - 2, col = s.windowLeft + s.cursorColumn - 2;
  // The last column is left to the BIOS path because the cursor could not simply step one column
  // right from there.
  if ((c < 7 || c > 13) && row >= 0 && row < pc::kTextRows && col >= 0 &&
      col < pc::kTextColumns - 1) {
    uint8_t* cell = pc::videoMemory() + (row * pc::kTextColumns + col) * 2;
    cell[0] = c;
    cell[1] = s.attribute;
    pc::setCursorPosition(row, col + 1);
    ++s.cursorColumn;
    if (s.cursorRow < 1) s.cursorRow = 1;  // as taking the row back from the BIOS does
    return;
  }
  // The BIOS writes at its own cursor, so that cursor must first match the text state.
  ui_detail::syncCursor();
  // Teletype output in text mode keeps the cell's existing attribute, so a blank in the current
  // attribute is written first to set the colour.
  if (c != 9 && c != 10 && c != 11 && c != 12 && c != 13) pc::writeCharAttr(' ', currentAttr(), 1);
  pc::teletype(c);
  // Teletype may have wrapped or scrolled the screen, so the position is read back rather than
  // computed.
  ui_detail::cursorFromBios();
}

void biosPutString(const char* text) {
  for (; *text; ++text) biosPutChar(*text);
}

// The rectangle is in absolute screen positions, unlike the cursor, which goes to column 1 of its
// current row in the window.
void scrollRegionUp(int left, int top, int right, int bottom, int lines) {
  pc::scrollUp(top - 1, left - 1, bottom - 1, right - 1, lines, currentAttr());
  gotoXY(1, cursorY());
}
