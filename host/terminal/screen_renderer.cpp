/*
 * Brings a terminal up to date with PC text-mode video memory by sending only the cells that
 * differ from the last drawing. render asks changed first, then walks the cells, lets setAttribute
 * switch colours where needed, and places the cursor last. shadow_, drawnAttr_ and the cursor
 * fields record what the terminal shows and are updated while the text is built, so output that
 * render appended has to be sent; after foreign output, invalidate forces a full redraw. ansiCaps
 * supplies the built-in control strings.
 */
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
  // Every other pair becomes white on black and keeps the bright bit, so the underlined 0x01 looks
  // like normal text.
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
  // Terminal positions count from 1: cell 81 is row 1, column 1 here and becomes ESC [ 2 ; 2 H.
  for (int r = 0; r < pc::kTextRows; ++r)
    for (int col = 0; col < pc::kTextColumns; ++col)
      c.cursorAddress[r * pc::kTextColumns + col] =
          "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(col + 1) + "H";
  c.reset = "\x1b[0m";
  c.bold = "\x1b[1m";
  c.reverse = "\x1b[7m";
  c.blink = "\x1b[5m";
  // Bright colours use the 90 and 100 ranges: PC blue (1) is ANSI 4, so 34 normally and 94 when
  // bright.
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
  return c;
}

bool ScreenRenderer::changed(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
                             uint8_t shapeStart, uint8_t shapeEnd) const {
  if (!valid_ || std::memcmp(video, shadow_, sizeof shadow_) != 0) return true;
  int shape = shapeOf(cursorRow, shapeStart, shapeEnd);
  if (shape != cursorShape_) return true;
  // A hidden cursor may move without causing any output.
  return shape != 0 && (cursorRow != cursorRow_ || cursorColumn != cursorColumn_);
}

void ScreenRenderer::setAttribute(uint8_t attr, int mode, std::string& out) {
  bool blink = attr & 0x80;
  // Translated before the comparison below, so monochrome attributes that look alike send nothing
  // between them.
  if (mode == 7) attr = static_cast<uint8_t>(monoAsColour(attr) | (attr & 0x80));
  if (attr == drawnAttr_) return;
  drawnAttr_ = attr;
  // Attribute 0x9F is background 9 with iCE colours, otherwise background 1 and blinking.
  int fg = attr & 0x0F, bg = (attr >> 4) & (iceColors_ ? 0x0F : 0x07);
  // The caps have no strings that end bold, blink or reverse, so each change starts from a reset
  // and sets everything again.
  out += caps_.reset;
  if (blink && !iceColors_) out += caps_.blink;
  if (caps_.foreground[7].empty()) {  // no colours: brightness and reverse only
    if (fg & 8) out += caps_.bold;
    if (bg != 0) out += caps_.reverse;
    return;
  }
  // No bright foreground string: bold with the base colour stands in for it. A missing bright
  // background falls back to the base colour below.
  if (caps_.foreground[fg].empty()) {
    out += caps_.bold;
    fg &= 7;
  }
  out += caps_.foreground[fg];
  out += caps_.background[caps_.background[bg].empty() ? bg & 7 : bg];
}

bool ScreenRenderer::render(const uint8_t* video, int mode, int cursorRow, int cursorColumn,
                            uint8_t shapeStart, uint8_t shapeEnd, std::string& out) {
  if (!changed(video, mode, cursorRow, cursorColumn, shapeStart, shapeEnd)) return false;
  bool full = !valid_;
  if (full) {
    // The reset leaves no known attribute, and -1 matches none, so the first cell sends its
    // colours. The shape is made unknown below for the same reason.
    drawnAttr_ = -1;
    out += caps_.reset;
    out += caps_.clearScreen;
    cursorShape_ = -1;
    valid_ = true;
  }
  int termRow = -1, termColumn = -1;  // where the terminal's cursor is, -1 unknown
  bool drew = false;
  for (int i = 0; i < kCells; ++i) {
    const uint8_t* cell = video + i * 2;
    if (!full && cell[0] == shadow_[i * 2] && cell[1] == shadow_[i * 2 + 1]) continue;
    int row = i / pc::kTextColumns, column = i % pc::kTextColumns;
    if (!drew && cursorShape_ != 0) {
      out += caps_.hideCursor;  // no cursor flicker across the screen while drawing
      cursorShape_ = 0;
    }
    drew = true;
    // A run of neighbouring changed cells needs one address, since each character moves the
    // terminal's cursor on by itself.
    if (row != termRow || column != termColumn) out += caps_.cursorAddress[i];
    setAttribute(cell[1], mode, out);
    appendUtf8(out, cp437ToUnicode(cell[0]));
    termRow = row;
    termColumn = column + 1;
    if (termColumn == pc::kTextColumns) termRow = -1;  // past the margin: position unsure
    shadow_[i * 2] = cell[0];
    shadow_[i * 2 + 1] = cell[1];
  }
  int shape = shapeOf(cursorRow, shapeStart, shapeEnd);
  if (shape == 0) {
    if (cursorShape_ != 0) out += caps_.hideCursor;
  } else {
    // Drawing leaves the terminal's cursor behind the last cell, so it is put back even if the
    // program's cursor has not moved.
    if (drew || cursorRow != cursorRow_ || cursorColumn != cursorColumn_ || shape != cursorShape_)
      out += caps_.cursorAddress[cursorRow * pc::kTextColumns + cursorColumn];
    // Drawing has set the shape to 0, so this also shows the cursor again afterwards.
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
