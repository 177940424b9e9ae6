#include "host/terminal/screen_renderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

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
  c.blink = "\x1b[5m";
  for (int i = 0; i < 8; ++i) {
    c.foreground[i] = "\x1b[3" + std::to_string(kAnsi[i]) + "m";
    c.foreground[i + 8] = "\x1b[9" + std::to_string(kAnsi[i]) + "m";
    c.background[i] = "\x1b[4" + std::to_string(kAnsi[i]) + "m";
    c.background[i + 8] = "\x1b[10" + std::to_string(kAnsi[i]) + "m";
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
  bool blink = attr & 0x80;
  if (mode == 7) attr = static_cast<uint8_t>(monoAsColour(attr) | (attr & 0x80));
  if (attr == drawnAttr_) return;
  drawnAttr_ = attr;
  int fg = attr & 0x0F, bg = (attr >> 4) & (iceColors_ ? 0x0F : 0x07);
  out += caps_.reset;
  if (blink && !iceColors_) out += caps_.blink;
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
  out += caps_.background[caps_.background[bg].empty() ? bg & 7 : bg];
}

void ScreenRenderer::scrollIfCheaper(const uint8_t* video, int mode, std::string& out) {
  constexpr int R = pc::kTextRows, C = pc::kTextColumns;
  if (caps_.scrollRegion.size() != size_t(R * R) || caps_.scrollForward.empty() ||
      caps_.scrollReverse.empty())
    return;
  auto row = [](const uint8_t* cells, int r) { return cells + r * C * 2; };
  // Every shift compares every row pair: rows are told apart by a hash first.
  uint64_t videoHash[R], shadowHash[R];
  auto hashRow = [](const uint8_t* cells) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(cells), C * 2));
  };
  for (int r = 0; r < R; ++r) {
    videoHash[r] = hashRow(row(video, r));
    shadowHash[r] = hashRow(row(shadow_, r));
  }
  auto same = [&](int r, int s) {
    return !rowUnknown_[s] && videoHash[r] == shadowHash[s] &&
           std::memcmp(row(video, r), row(shadow_, s), C * 2) == 0;
  };
  // Cells that differ between video row r and shadow row s.
  auto differ = [&](int r, int s) {
    if (rowUnknown_[s]) return C;
    const uint8_t* a = row(video, r);
    const uint8_t* b = row(shadow_, s);
    int n = 0;
    for (int c = 0; c < C; ++c) n += a[c * 2] != b[c * 2] || a[c * 2 + 1] != b[c * 2 + 1];
    return n;
  };
  // The shift that moves most rows unchanged into place: k > 0 the rows moved up (the
  // content of row r + k is now in row r), k < 0 down. Rows that match in place rule
  // out nothing; two whole rows matched are needed to pay for the control strings.
  int bestK = 0, bestRows = 1;
  for (int k = 1 - R; k < R; ++k) {
    if (k == 0) continue;
    int rows = 0;
    for (int r = std::max(0, -k); r < R && r + k < R; ++r) rows += same(r, r + k);
    if (rows > bestRows) bestRows = rows, bestK = k;
  }
  if (bestK == 0) return;
  int k = bestK > 0 ? bestK : -bestK;
  // The band that scrolls: from the first to the last row that matched shifted, widened
  // over rows that are not in place anyway (the line being written below the text).
  int first = R, last = -1;
  for (int r = std::max(0, -bestK); r < R && r + bestK < R; ++r)
    if (same(r, r + bestK)) first = std::min(first, r), last = std::max(last, r);
  int top = bestK > 0 ? first : first + bestK;
  int bottom = bestK > 0 ? last + bestK : last;
  while (bottom + 1 < R && !same(bottom + 1, bottom + 1)) ++bottom;
  while (top > 0 && !same(top - 1, top - 1)) --top;
  if (bottom - top + 1 <= k) return;
  // A row scrolled in is blank in the attribute set before the scroll (bce), else unknown.
  uint8_t blankAttr = row(video, bottom)[C * 2 - 1];
  int plain = 0, scrolled = 3 * k;  // cells' worth of control strings per line scrolled
  for (int r = top; r <= bottom; ++r) {
    plain += differ(r, r);
    int from = r + bestK;
    if (from >= top && from <= bottom) {
      scrolled += differ(r, from);
    } else if (!caps_.backColorErase) {
      scrolled += C;
    } else {
      for (int c = 0; c < C; ++c)
        scrolled += row(video, r)[c * 2] != ' ' || row(video, r)[c * 2 + 1] != blankAttr;
    }
  }
  if (scrolled >= plain) return;
  if (cursorShape_ != 0) {
    out += caps_.hideCursor;
    cursorShape_ = 0;
  }
  setAttribute(blankAttr, mode, out);
  out += caps_.scrollRegion[top * R + bottom];
  out += caps_.cursorAddress[(bestK > 0 ? bottom : top) * C];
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
    for (int r = top; r <= bottom - k; ++r) {
      std::memcpy(shadow_ + r * C * 2, row(shadow_, r + k), C * 2);
      rowUnknown_[r] = rowUnknown_[r + k];
    }
    for (int r = bottom - k + 1; r <= bottom; ++r) blankRow(r);
  } else {
    for (int r = bottom; r >= top + k; --r) {
      std::memcpy(shadow_ + r * C * 2, row(shadow_, r - k), C * 2);
      rowUnknown_[r] = rowUnknown_[r - k];
    }
    for (int r = top; r < top + k; ++r) blankRow(r);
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
  constexpr int kRowBytes = pc::kTextColumns * 2;
  for (int i = 0; i < kCells; ++i) {
    const uint8_t* cell = video + i * 2;
    int row = i / pc::kTextColumns, column = i % pc::kTextColumns;
    if (column == 0 && !full && !rowUnknown_[row] &&
        std::memcmp(cell, shadow_ + i * 2, kRowBytes) == 0) {
      i += pc::kTextColumns - 1;  // the row is as drawn
      continue;
    }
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
