/*
 * Carries out the cursor moves, erasures and renditions the parsers ask for, through the window
 * functions. Callers pass in the cursor position they noted beforehand, and the moves and partial
 * erasures end in moveCursorTo, the one place that checks a target against the screen. The only
 * state involved is the window's own cursor and current attribute.
 */
#include "terminal/screen_actions.h"

#include <algorithm>
#include <cstdint>

#include "terminal/escape_collector.h"
#include "ui/window.h"

namespace {

bool onScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

// Where count single steps of delta from position end when each step off [1, limit]
// is ignored. Counts are bounded by the screen, so huge ones cost nothing extra.
int stepped(int position, int delta, int count, int limit) {
  // An off-screen position comes back unchanged, and moveCursorTo then ignores it.
  if (count <= 0 || position < 1 || position > limit) return position;
  int room = delta < 0 ? position - 1 : limit - position;
  // From row 3, 999 steps up have room 2 and end on row 1.
  return position + delta * std::min(count, room);
}

}  // namespace

void moveCursorTo(int column, int row) {
  if (onScreen(column, row)) gotoXY(column, row);
}

void stepCursor(char letter, int count, int x, int y) {
  switch (letter) {
    case 'A': moveCursorTo(x, stepped(y, -1, count, kScreenRows)); break;
    case 'B': moveCursorTo(x, stepped(y, +1, count, kScreenRows)); break;
    case 'C': moveCursorTo(stepped(x, +1, count, kScreenColumns), y); break;
    case 'D': moveCursorTo(stepped(x, -1, count, kScreenColumns), y); break;
    default: break;
  }
}

bool cursorFinal(char letter, int n, int x, int y) {
  switch (letter) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      stepCursor(letter, n, x, y);
      return true;
    case 'H':
    case 'f': {
      const char* text = escapeText();
      int position = parameterStart(text);
      // Read only to advance position to the column.
      readParameter(text, position);  // the row, already in n
      int column = readParameter(text, position);
      moveCursorTo(column == -1 ? 1 : column, n);
      return true;
    }
    default:
      return false;
  }
}

void eraseToLineEnd(int x, int y) {
  // At x = 78 this blanks 80 - 78 + 1 = 3 cells, columns 78 to 80.
  if (x >= 1 && x <= kScreenColumns)
    putCharAttr(x, y, kScreenColumns - x + 1, ' ', currentAttr());
  moveCursorTo(x, y);
}

void eraseLineStart(int x, int y) {
  if (x > 1) putCharAttr(1, y, x - 1, ' ', currentAttr());
  moveCursorTo(x, y);
}

void eraseRows(int top, int bottom, int x, int y) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kScreenRows);
  if (top <= bottom) scrollRegionUp(1, top, kScreenColumns, bottom, 0);
  moveCursorTo(x, y);
}

void eraseScreen() { clearWindow(); }

bool applyCommonRendition(int value) {
  uint8_t attribute = currentAttr();
  switch (value) {
    case 0: attribute = 0x07; break;
    case 1: attribute |= 0x08; break;
    // The mask drops blink and intensity but keeps the background: 0x9F becomes 0x11.
    case 4: attribute = (attribute & 0x70) | 0x01; break;  // underline shows as blue
    case 5: attribute |= 0x80; break;
    case 7: attribute = 0x70; break;  // background 15 shows as 7, then foreground 0
    // Leaves before the attribute is set, so an unknown value changes nothing.
    default: return false;
  }
  setTextAttribute(attribute);
  return true;
}
