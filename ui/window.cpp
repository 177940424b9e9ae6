// The stack of pop-up windows: opening saves the covered cells and draws fill, frame and
// title; closing puts the cells and the outer text state back.
#include <cstring>
#include <new>

#include "ui/message_box.h"
#include "ui/screen_cells.h"
#include "ui/window.h"

namespace {
// Keeps open windows as a linked stack, each node owning the cells it covers and a copy of the
// text state that was current before it. openWindow records that state, sets the new bounds, saves
// the cells and only then draws; closeWindow undoes this for the top node. Windows must therefore
// be closed in the reverse order of opening. The frame lies inside the window's bounds, so row 1
// and column 1 belong to the border.
WindowNode* g_windowTop = nullptr;
}  // namespace

// The pointer is valid only until that window is closed, when its node is deleted.
const WindowNode* topWindow() { return g_windowTop; }

namespace {

// Horizontal, vertical, top-left, top-right, bottom-left, bottom-right, title left, right.
constexpr uint8_t kFrames[8][8] = {
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xB4, 0xC3},
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xB5, 0xC6},
    {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD, 0xB4, 0xC3},
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE, 0xB5, 0xC6},
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
};

char cp(uint8_t c) { return static_cast<char>(c); }

void drawFrame(const uint8_t* f, uint8_t attr) {
  int w = windowWidth(), h = windowHeight();
  // The horizontal runs reach into the right-hand corners, so the corners must be drawn last.
  putCharAttr(2, 1, w - 1, cp(f[0]), attr);
  putCharAttr(2, h, w - 1, cp(f[0]), attr);
  for (int row = 2; row <= h - 1; ++row) {
    putCharAttr(1, row, 1, cp(f[1]), attr);
    putCharAttr(w, row, 1, cp(f[1]), attr);
  }
  putCharAttr(1, 1, 1, cp(f[2]), attr);
  putCharAttr(w, 1, 1, cp(f[3]), attr);
  putCharAttr(1, h, 1, cp(f[4]), attr);
  putCharAttr(w, h, 1, cp(f[5]), attr);
}

// Right-aligned against the top-right corner: left mark, blank, title, blank, right mark.
void drawTitle(const char* title, const uint8_t* frame, uint8_t frameAttr) {
  int w = windowWidth();
  int t = static_cast<int>(std::strlen(title));
  // Leaves room for two corners, two marks and two blanks, so the left mark never starts before
  // column 2. A window of 6 columns or fewer shows no title.
  if (t > w - 6) t = w - 6;
  if (t <= 0) return;
  char text[256];
  text[0] = ' ';
  std::memcpy(text + 1, title, static_cast<size_t>(t));
  text[t + 1] = ' ';
  text[t + 2] = 0;
  // In a width of 30, a 10-character title has its left mark at 16, the text with its blanks at 17
  // to 28, the right mark at 29 and the corner at 30.
  int start = w - t - 4;
  if (frame) {
    putCharAttr(start, 1, 1, cp(frame[6]), frameAttr);
    putCharAttr(w - 1, 1, 1, cp(frame[7]), frameAttr);
  } else {
    putCharAttr(start, 1, 1, '[', currentAttr());
    putCharAttr(w - 1, 1, 1, ']', currentAttr());
  }
  writeAt(start + 1, 1, -1, text);
}

}  // namespace

void openWindow(int left, int top, int right, int bottom, const WindowStyle& style,
                const char* title) {
  int fillStyle = style.fillStyle, frameStyle = style.frameStyle;
  int frameColor = style.frameColor, backColor = style.backColor, foreColor = style.foreColor;
  // Copied before the bounds change, because closeWindow returns to this state.
  TextState outer = textState();
  if (isMonochrome()) {
    frameColor = 15;
    backColor = 0;
    foreColor = 7;
  }
  // A frame in the background colour would be invisible, so it takes the text colour without its
  // bright bit.
  if (frameColor == backColor) frameColor = foreColor & 7;

  WindowNode* node = new (std::nothrow) WindowNode;
  if (node) {
    node->previousWindow = g_windowTop;
    node->outerState = outer;
  }
  // If the bounds do not fit, the outer window's bounds stay, and the new window covers that area
  // instead.
  setWindowBounds(left, top, right, bottom);
  uint8_t* cells = nullptr;
  if (node) {
    // Taken after the bounds are set: closing restores this rectangle even if the bounds are
    // changed while the window is open.
    node->ownState = textState();
    cells = new (std::nothrow) uint8_t[static_cast<size_t>(windowCells()) * 2];
  }
  if (!node || !cells) {
    delete node;
    // The outer bounds and attribute return before the failure is reported. The code below uses
    // node, so fatalOutOfMemory must not return.
    setWindowBounds(outer.windowLeft, outer.windowTop, outer.windowRight, outer.windowBottom);
    setTextAttribute(outer.attribute);
    fatalOutOfMemory();
  }
  node->savedCells = cells;
  g_windowTop = node;
  // Must come before any drawing, or the window's own cells would be saved.
  ui_detail::saveCells(node->ownState, cells);

  uint8_t textAttr = makeAttr(foreColor, backColor);
  setTextAttribute(textAttr);
  clearWindow();
  fillWindow(fillChar(fillStyle), textAttr);

  const uint8_t* frame = nullptr;
  uint8_t frameAttr = makeAttr(frameColor, backColor);
  if (frameStyle > 0) {
    // Styles 1 to 8 select a row of kFrames, higher ones use the first, and 0 or less draws no
    // frame.
    frame = kFrames[(frameStyle > 8 ? 1 : frameStyle) - 1];
    drawFrame(frame, frameAttr);
  }
  setTextAttribute(textAttr);
  if (title && *title) drawTitle(title, frame, frameAttr);
  gotoXY(1, 1);
}

// Returns 0 and changes nothing when no window is open.
int closeWindow() {
  WindowNode* node = g_windowTop;
  if (!node) return 0;
  ui_detail::restoreCells(node->ownState, node->savedCells);
  delete[] node->savedCells;
  g_windowTop = node->previousWindow;
  // Copied out because the node is deleted before the state is put back.
  const TextState outer = node->outerState;
  delete node;
  TextState& s = textState();
  s.windowLeft = outer.windowLeft;
  s.windowTop = outer.windowTop;
  s.windowRight = outer.windowRight;
  s.windowBottom = outer.windowBottom;
  s.attribute = outer.attribute;
  s.cursorColumn = outer.cursorColumn;
  s.cursorRow = outer.cursorRow;
  // The cursor fields were set directly, so the BIOS cursor has to be moved to match.
  ui_detail::syncCursor();
  cursorNormal();
  return 1;
}
