// The one current text state: window bounds, attributes, video mode and cursor.
#include <cstring>

#include "pc/video.h"
#include "ui/screen_cells.h"
#include "ui/window.h"

namespace {

// Holds the window bounds, attribute and cursor that all text output works from, and translates
// between them and the BIOS cursor. Bounds are absolute, 1-based and inclusive, while the cursor
// is 1-based within the window. The first access through state() fills the record from the screen
// as it stands, so no explicit start call is needed. textState() hands out the record itself, and
// code that changes its cursor directly must call syncCursor afterwards.
TextState g_state;
bool g_ready = false;
bool g_direct = true;

// Each name is padded to 13 characters, so a shorter one fully overwrites a longer one.
constexpr const char* kColorNames[16] = {
    "Black        ", "Blue         ", "Green        ", "Cyan         ",
    "Red          ", "Magenta      ", "Brown        ", "Gray         ",
    "Dark Gray    ", "LightBlue    ", "Light Green  ", "Light Cyan   ",
    "Light Red    ", "Light Magenta", "Yellow       ", "White        "};

TextState& state() {
  if (!g_ready) resetTextState();
  return g_state;
}

}  // namespace

void resetTextState() {
  g_ready = true;
  g_state.videoMode = static_cast<uint8_t>(pc::videoMode());
  g_state.screenHeight = pc::kTextRows;
  g_state.screenWidth = pc::kTextColumns;
  g_state.windowLeft = 1;
  g_state.windowTop = 1;
  g_state.windowRight = g_state.screenWidth;
  g_state.windowBottom = g_state.screenHeight;
  int row = 0, col = 0;
  pc::getCursorPosition(row, col);
  // A cursor reported outside the text screen is taken as the top-left corner.
  if (row >= pc::kTextRows || col >= pc::kTextColumns) row = col = 0;
  // Starts with the colours found at the cursor, without the blink bit. Black on black would be
  // invisible, so 0 becomes 7.
  uint8_t attr = static_cast<uint8_t>(pc::readCharAttr() >> 8) & 0x7F;
  if (attr == 0) attr = 0x07;
  g_state.attribute = attr;
  g_state.normalAttribute = attr;
  g_state.cursorColumn = static_cast<uint8_t>(col + 1);
  g_state.cursorRow = static_cast<uint8_t>(row + 1);
}

// Only the low four bits select the name, so 20 gives the same name as 4.
const char* colorName(int color) { return kColorNames[color & 0x0F]; }

TextState& textState() { return state(); }

void setTextAttribute(uint8_t attribute) { state().attribute = attribute; }

int windowWidth() { return state().windowRight - state().windowLeft + 1; }
int windowHeight() { return state().windowBottom - state().windowTop + 1; }
int windowCells() { return windowWidth() * windowHeight(); }

uint8_t currentAttr() { return state().attribute; }
int currentForeground() { return state().attribute & 0x0F; }
int currentBackground() { return (state().attribute >> 4) & 0x07; }
uint8_t reverseAttr() {
  uint8_t a = state().attribute;
  // Swaps the two 3-bit colours and drops brightness and blink: 0x1E becomes 0x61. Reversing again
  // gives 0x16, so callers save the original attribute instead of reversing twice.
  return static_cast<uint8_t>(((a & 0x07) << 4) | ((a >> 4) & 0x07));
}
uint8_t brightAttr() { return static_cast<uint8_t>(state().attribute | 0x08); }

bool isMonochrome() {
  int mode = state().videoMode;
  // BIOS modes 0 and 2 are the text modes without colour, and 7 is the monochrome adapter's.
  return mode == 0 || mode == 2 || mode == 7;
}

uint8_t colorAttribute(int color) {
  // Colours 0 to 7 become normal and higher ones bright. The negative codes pass through, as they
  // derive from the current attribute.
  if (isMonochrome() && color >= 0) color = color > 7 ? 15 : 7;
  switch (color) {
    case -1: return currentAttr();
    case -2: return reverseAttr();
    case -3: return brightAttr();
    // Replaces the foreground only: colour 12 on attribute 0x17 gives 0x1C.
    default: return static_cast<uint8_t>((currentAttr() & 0xF0) | (color & 0x0F));
  }
}

void gotoXY(int col, int row) {
  TextState& s = state();
  // A position outside the window is ignored and the cursor stays where it was.
  if (col < 1 || row < 1 || col > windowWidth() || row > windowHeight()) return;
  s.cursorColumn = static_cast<uint8_t>(col);
  s.cursorRow = static_cast<uint8_t>(row);
  ui_detail::syncCursor();
}

int cursorX() { return state().cursorColumn; }
int cursorY() { return state().cursorRow; }

// Bounds that do not fit leave the old window in force and return false, but the cursor goes to
// the top-left corner either way.
bool setWindowBounds(int left, int top, int right, int bottom) {
  TextState& s = state();
  bool fits = left >= 1 && top >= 1 && right <= s.screenWidth && bottom <= s.screenHeight &&
              right >= left && bottom >= top;
  if (fits) {
    s.windowLeft = static_cast<uint8_t>(left);
    s.windowTop = static_cast<uint8_t>(top);
    s.windowRight = static_cast<uint8_t>(right);
    s.windowBottom = static_cast<uint8_t>(bottom);
  }
  gotoXY(1, 1);
  return fits;
}

void setDirectVideo(bool on) { g_direct = on; }
bool directVideoOn() { return g_direct; }

// The output path and the attribute must be set before clearWindow, which picks its method by the
// one and paints with the other.
void startScreen(int backgroundColor, int textColor, bool directVideo) {
  state();
  setDirectVideo(directVideo);
  setTextAttribute(makeAttr(textColor, backgroundColor));
  clearWindow();
}

namespace ui_detail {

void syncCursor() {
  const TextState& s = state();
  // Two 1-based values make one 0-based position, hence - 2: window left 10 and cursor column 3
  // give BIOS column 11.
  pc::setCursorPosition(s.windowTop + s.cursorRow - 2, s.windowLeft + s.cursorColumn - 2);
}

void cursorFromBios() {
  TextState& s = state();
  int row = 0, col = 0;
  pc::getCursorPosition(row, col);
  // The inverse of syncCursor. A BIOS line wrap can leave the cursor left of the window, and such
  // a position is raised to 1.
  int relCol = col + 2 - s.windowLeft, relRow = row + 2 - s.windowTop;
  s.cursorColumn = static_cast<uint8_t>(relCol < 1 ? 1 : relCol);
  s.cursorRow = static_cast<uint8_t>(relRow < 1 ? 1 : relRow);
}

}  // namespace ui_detail
