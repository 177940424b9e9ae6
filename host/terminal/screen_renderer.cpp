#include "host/terminal/screen_renderer.h"

#include <cstring>

#include "host/terminal/glyphs.h"
#include "pc/video.h"

namespace host {
namespace {

constexpr int kCells = pc::kTextColumns * pc::kTextRows;
// PC colour order (blue, green, cyan, red, ...) to the ANSI order (red, green, yellow, ...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Monochrome mode 7 attributes as the colours that look like them.
uint8_t monoAsColour(uint8_t attr) {
  uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) return 0x00;                 // invisible
  if (fg == 0 && bg == 7) return 0x70;                 // reverse
  return static_cast<uint8_t>(0x07 | (attr & 0x08));   // normal or bright
}

int shapeOf(int cursorRow, uint8_t start, uint8_t end) {
  if ((start & 0x20) || cursorRow >= pc::kTextRows) return 0;
  return (end > start && end - start >= 3) ? 2 : 1;
}

}  // namespace

TerminalCaps ansiCaps() {
  TerminalCaps c;
  c.cursorAddress.resize(kCells);
  for (int r = 0; r < pc::kTextRows; ++r)
    for (int col = 0; col < pc::kTextColumns; ++col)
      c.cursorAddress[r * pc::kTextColumns + col] =
          "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(col + 1) + "H";
  c.reset = "\x1b[0m";
  c.bold = "\x1b[1m";
  c.reverse = "\x1b[7m";
  for (int i = 0; i < 8; ++i) {
    c.foreground[i] = "\x1b[3" + std::to_string(kAnsi[i]) + "m";
    c.foreground[i + 8] = "\x1b[9" + std::to_string(kAnsi[i]) + "m";
    c.background[i] = "\x1b[4" + std::to_string(kAnsi[i]) + "m";
  }
  c.hideCursor = "\x1b[?25l";
  c.showCursor = "\x1b[?25h";
  c.normalShape = "\x1b[3 q";
  c.blockShape = "\x1b[1 q";
  c.defaultShape = "\x1b[0 q";
  c.clearScreen = "\x1b[H\x1b[2J";
  c.enterScreen = "\x1b[?1049h";
  c.leaveScreen = "\x1b[?1049l";
  c.keypadOn = "\x1b[?1h\x1b=";
  c.keypadOff = "\x1b[?1l\x1b>";
  c.bell = "\a";
  c.scrollRegion.resize(pc::kTextRows * pc::kTextRows);
  for (int top = 0; top < pc::kTextRows; ++top)
    for (int bottom = top; bottom < pc::kTextRows; ++bottom)
      c.scrollRegion[top * pc::kTextRows + bottom] =
          "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
  c.resetScrollRegion = "\x1b[r";
  c.scrollForward = "\n";
  c.scrollReverse = "\x1bM";
  c.backColorErase = true;
  return c;
}

bool ScreenRenderer::changed(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
                             uint8_t shapeStart, uint8_t shapeEnd) const {
  if (!valid_ || std::memcmp(video, shadow_, sizeof shadow_) != 0) return true;
  int shape = shapeOf(cursorRow, shapeStart, shapeEnd);
  if (shape != cursorShape_) return true;
  return shape != 0 && (cursorRow != cursorRow_ || cursorColumn != cursorColumn_);
}

void ScreenRenderer::setAttribute(uint8_t attr, int mode, std::string& out) {
  if (mode == 7) attr = monoAsColour(attr);
  attr &= 0x7F;  // bit 7 (blink) is not shown
  if (attr == drawnAttr_) return;
  drawnAttr_ = attr;
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  out += caps_.reset;
  if (caps_.foreground[7].empty()) {  // no colours: brightness and reverse only
    if (fg & 8) out += caps_.bold;
    if (bg != 0) out += caps_.reverse;
    return;
  }
  if (caps_.foreground[fg].empty()) {
    out += caps_.bold;
    fg &= 7;
  }
  out += caps_.foreground[fg];
  out += caps_.background[bg];
}

void ScreenRenderer::scrollIfCheaper(const uint8_t* video, int mode, std::string& out) {
  constexpr int R = pc::kTextRows, C = pc::kTextColumns;
  if (caps_.scrollRegion.size() != size_t(R * R) || caps_.scrollForward.empty() ||
      caps_.scrollReverse.empty())
    return;
  auto row = [](const uint8_t* cells, int r) { return cells + r * C * 2; };
  // Cells that differ between video row r and shadow row s.
  auto differ = [&](int r, int s) {
    if (rowUnknown_[s]) return C;
    const uint8_t* a = row(video, r);
    const uint8_t* b = row(shadow_, s);
    if (std::memcmp(a, b, C * 2) == 0) return 0;
    int n = 0;
    for (int c = 0; c < C; ++c) n += a[c * 2] != b[c * 2] || a[c * 2 + 1] != b[c * 2 + 1];
    return n;
  };
  int inPlace[R], changedRows = 0;
  for (int r = 0; r < R; ++r) {
    inPlace[r] = differ(r, r);
    changedRows += inPlace[r] != 0;
  }
  if (changedRows < 2) return;
  // A row scrolled in is blank in the attribute set before the scroll (bce), else unknown.
  uint8_t blankAttr = row(video, R - 1)[C * 2 - 1];
  auto blankCost = [&](int r) {
    if (!caps_.backColorErase) return C;
    int n = 0;
    for (int c = 0; c < C; ++c) n += row(video, r)[c * 2] != ' ' || row(video, r)[c * 2 + 1] != blankAttr;
    return n;
  };
  int blank[R];
  for (int r = 0; r < R; ++r) blank[r] = blankCost(r);
  // shifted[k][r]: cells to draw in row r when its content came from row r + k (k may be
  // negative: the rows moved down).
  static int shifted[2 * R][R];
  for (int k = 1 - R; k < R; ++k)
    for (int r = 0; r < R; ++r)
      shifted[k + R][r] = (k != 0 && r + k >= 0 && r + k < R) ? differ(r, r + k) : 0;
  constexpr int kOverhead = 3;   // cells' worth of control strings for one scroll
  int bestSaving = 0, bestTop = 0, bestBottom = 0, bestK = 0;
  for (int top = 0; top < R; ++top) {
    for (int bottom = top + 1; bottom < R; ++bottom) {
      int plain = 0;
      for (int r = top; r <= bottom; ++r) plain += inPlace[r];
      if (plain <= kOverhead + bestSaving) continue;
      for (int k = 1; k <= bottom - top; ++k) {
        int up = kOverhead * k, down = kOverhead * k;
        for (int r = top; r <= bottom; ++r) {
          up += r <= bottom - k ? shifted[k + R][r] : blank[r];
          down += r >= top + k ? shifted[R - k][r] : blank[r];
        }
        if (plain - up > bestSaving) bestSaving = plain - up, bestTop = top, bestBottom = bottom, bestK = k;
        if (plain - down > bestSaving) bestSaving = plain - down, bestTop = top, bestBottom = bottom, bestK = -k;
      }
    }
  }
  if (bestK == 0) return;
  if (cursorShape_ != 0) {
    out += caps_.hideCursor;
    cursorShape_ = 0;
  }
  setAttribute(blankAttr, mode, out);
  out += caps_.scrollRegion[bestTop * R + bestBottom];
  int k = bestK > 0 ? bestK : -bestK;
  out += caps_.cursorAddress[(bestK > 0 ? bestBottom : bestTop) * C];
  for (int i = 0; i < k; ++i) out += bestK > 0 ? caps_.scrollForward : caps_.scrollReverse;
  out += caps_.resetScrollRegion;
  auto blankRow = [&](int r) {
    rowUnknown_[r] = !caps_.backColorErase;
    for (int c = 0; c < C; ++c) {
      shadow_[(r * C + c) * 2] = ' ';
      shadow_[(r * C + c) * 2 + 1] = blankAttr;
    }
  };
  if (bestK > 0) {
    for (int r = bestTop; r <= bestBottom - k; ++r) {
      std::memcpy(shadow_ + r * C * 2, row(shadow_, r + k), C * 2);
      rowUnknown_[r] = rowUnknown_[r + k];
    }
    for (int r = bestBottom - k + 1; r <= bestBottom; ++r) blankRow(r);
  } else {
    for (int r = bestBottom; r >= bestTop + k; --r) {
      std::memcpy(shadow_ + r * C * 2, row(shadow_, r - k), C * 2);
      rowUnknown_[r] = rowUnknown_[r - k];
    }
    for (int r = bestTop; r < bestTop + k; ++r) blankRow(r);
  }
}

bool ScreenRenderer::render(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
                            uint8_t shapeStart, uint8_t shapeEnd, std::string& out) {
  if (!changed(video, mode, cursorRow, cursorColumn, shapeStart, shapeEnd)) return false;
  bool full = !valid_;
  if (full) {
    drawnAttr_ = -1;
    out += caps_.reset;
    out += caps_.clearScreen;
    cursorShape_ = -1;
    valid_ = true;
    for (bool& unknown : rowUnknown_) unknown = false;
  } else {
    scrollIfCheaper(video, mode, out);
  }
  int termRow = -1, termColumn = -1;  // where the terminal's cursor is, -1 unknown
  bool drew = false;
  for (int i = 0; i < kCells; ++i) {
    const uint8_t* cell = video + i * 2;
    int row = i / pc::kTextColumns, column = i % pc::kTextColumns;
    if (!full && !rowUnknown_[row] && cell[0] == shadow_[i * 2] && cell[1] == shadow_[i * 2 + 1])
      continue;
    if (!drew && cursorShape_ != 0) {
      out += caps_.hideCursor;  // no cursor flicker across the screen while drawing
      cursorShape_ = 0;
    }
    drew = true;
    if (row != termRow || column != termColumn) out += caps_.cursorAddress[i];
    setAttribute(cell[1], mode, out);
    appendUtf8(out, cp437ToUnicode(cell[0]));
    termRow = row;
    termColumn = column + 1;
    if (termColumn == pc::kTextColumns) termRow = -1;  // past the margin: position unsure
    shadow_[i * 2] = cell[0];
    shadow_[i * 2 + 1] = cell[1];
  }
  for (bool& unknown : rowUnknown_) unknown = false;
  int shape = shapeOf(cursorRow, shapeStart, shapeEnd);
  if (shape == 0) {
    if (cursorShape_ != 0) out += caps_.hideCursor;
  } else {
    if (drew || cursorRow != cursorRow_ || cursorColumn != cursorColumn_ || shape != cursorShape_)
      out += caps_.cursorAddress[cursorRow * pc::kTextColumns + cursorColumn];
    if (shape != cursorShape_) {
      out += shape == 2 ? caps_.blockShape : caps_.normalShape;
      out += caps_.showCursor;
    }
  }
  cursorShape_ = shape;
  cursorRow_ = cursorRow;
  cursorColumn_ = cursorColumn;
  return true;
}

}  // namespace host
