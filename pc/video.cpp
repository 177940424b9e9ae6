/*
 * Keeps an 80x25 text screen as a flat array of character and attribute pairs and performs
 * BIOS-style output on it. The routines share one block of memory, one cursor and one mode, so
 * each call continues from the state the last one left. Teletype output advances the cursor and
 * reaches the scroller through the line feed, while the cell writers leave the cursor where it is.
 * A static object sets mode 3 during static initialisation.
 */
#include "pc/backend/video.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

uint8_t g_memory[kVideoBytes];
int g_mode = 3;
// g_row runs from 0 to 25 and g_column from 0 to 79. Row 25 has no cells, so the row goes through
// outputRow() before it addresses memory.
int g_row = 0, g_column = 0;
uint8_t g_cursorStart = 6, g_cursorEnd = 7;
void (*g_bell)() = nullptr;

uint8_t* cell(int row, int column) { return g_memory + (row * kTextColumns + column) * 2; }

void fillRow(int row, int left, int right, uint8_t attr) {
  for (int c = left; c <= right; ++c) {
    cell(row, c)[0] = ' ';
    cell(row, c)[1] = attr;
  }
}

// Moves count rows of a rectangle (bytes wide from column left) from row `from` to row
// `to`, in the order overlapping rows need. Whole rows are contiguous: one move for all.
void moveRows(int to, int from, int count, int left, size_t bytes) {
  if (bytes == kTextColumns * 2) {
    std::memmove(cell(to, 0), cell(from, 0), bytes * static_cast<size_t>(count));
  } else if (to < from) {
    // Moving up starts with the top row; the reverse order would overwrite source rows not yet
    // copied.
    for (int i = 0; i < count; ++i) std::memmove(cell(to + i, left), cell(from + i, left), bytes);
  } else {
    for (int i = count - 1; i >= 0; --i) std::memmove(cell(to + i, left), cell(from + i, left), bytes);
  }
}

// Rows are moved within the rectangle only; dir +1 scrolls up, -1 down.
void scroll(int top, int left, int bottom, int right, int lines, uint8_t attr, int dir) {
  top = std::clamp(top, 0, kTextRows - 1);
  bottom = std::clamp(bottom, 0, kTextRows - 1);
  left = std::clamp(left, 0, kTextColumns - 1);
  right = std::clamp(right, 0, kTextColumns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A clear becomes kept = 0: nothing moves and the fill covers the whole rectangle. Otherwise,
  // scrolling rows 5 to 9 up by 2 gives height 5 and kept 3: rows 7 to 9 move to 5 to 7, then rows
  // 8 and 9 are filled.
  if (lines <= 0 || lines >= height) lines = height;
  int kept = height - lines;
  size_t bytes = static_cast<size_t>(right - left + 1) * 2;
  if (dir > 0) {
    moveRows(top, top + lines, kept, left, bytes);
    for (int r = top + kept; r <= bottom; ++r) fillRow(r, left, right, attr);
  } else {
    moveRows(top + lines, top, kept, left, bytes);
    for (int r = top; r < top + lines; ++r) fillRow(r, left, right, attr);
  }
}

// The cursor may be parked below the screen; output then lands on the last row.
int outputRow() { return std::min(g_row, kTextRows - 1); }

void lineFeed() {
  int row = outputRow();
  if (row < kTextRows - 1) {
    g_row = row + 1;
  } else {
    // The new bottom row takes the attribute of the cell under the cursor, as the
    // BIOS teletype does.
    scroll(0, 0, kTextRows - 1, kTextColumns - 1, 1, cell(row, g_column)[1], +1);
    // This also brings a parked cursor back from row 25 to row 24.
    g_row = row;
  }
}

struct PowerOn {
  PowerOn() { setVideoMode(3); }
} g_powerOn;

}  // namespace

uint8_t* videoMemory() { return g_memory; }
int videoMode() { return g_mode; }

void setVideoMode(int mode) {
  g_mode = mode;
  fillRow(0, 0, kTextColumns - 1, 0x07);
  for (int r = 1; r < kTextRows; ++r) std::memcpy(cell(r, 0), cell(0, 0), kTextColumns * 2);
  g_row = g_column = 0;
  if (mode == 7) {
    g_cursorStart = 11, g_cursorEnd = 12;
  } else {
    g_cursorStart = 6, g_cursorEnd = 7;
  }
}

void setCursorPosition(int row, int column) {
  g_row = std::clamp(row, 0, kTextRows);  // row 25 is the parking place
  g_column = std::clamp(column, 0, kTextColumns - 1);
}

// A parked cursor is reported as row 25, so saving and restoring the position keeps it parked.
void getCursorPosition(int& row, int& column) {
  row = g_row;
  column = g_column;
}

void setCursorShape(uint8_t startLine, uint8_t endLine) {
  g_cursorStart = startLine;
  g_cursorEnd = endLine;
}

void getCursorShape(uint8_t& startLine, uint8_t& endLine) {
  startLine = g_cursorStart;
  endLine = g_cursorEnd;
}

void scrollUp(int top, int left, int bottom, int right, int lines, uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, +1);
}

void scrollDown(int top, int left, int bottom, int right, int lines, uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, -1);
}

namespace {
template <typename Put>
void repeatAtCursor(int count, Put put) {
  // Cells are counted linearly, so a run continues onto the next row and stops at the end of the
  // screen. From row 24, column 78, pos is 1998 and a count of 5 writes two cells.
  int pos = outputRow() * kTextColumns + g_column;
  for (int i = 0; i < count && pos < kTextColumns * kTextRows; ++i, ++pos) put(g_memory + pos * 2);
}
}  // namespace

void writeCharAttr(uint8_t ch, uint8_t attr, int count) {
  repeatAtCursor(count, [&](uint8_t* c) { c[0] = ch; c[1] = attr; });
}

void writeChar(uint8_t ch, int count) {
  repeatAtCursor(count, [&](uint8_t* c) { c[0] = ch; });
}

void teletype(uint8_t ch) {
  switch (ch) {
    case 0x07:
      if (g_bell) g_bell();
      return;
    case 0x08:
      if (g_column > 0) --g_column;
      return;
    case 0x0D:
      g_column = 0;
      return;
    case 0x0A:
      lineFeed();
      return;
    default:
      break;
  }
  g_row = outputRow();
  cell(g_row, g_column)[0] = ch;
  if (++g_column == kTextColumns) {
    // The column is reset first, so if this line feed scrolls, the new row takes its attribute
    // from column 0 of the bottom row.
    g_column = 0;
    lineFeed();
  }
}

uint16_t readCharAttr() {
  const uint8_t* c = cell(outputRow(), g_column);
  // An 'A' (0x41) with attribute 0x07 reads as 0x0741.
  return static_cast<uint16_t>(c[1] << 8 | c[0]);
}

void setBellHandler(void (*handler)()) { g_bell = handler; }

}  // namespace pc
