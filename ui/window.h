// The screen model, the stack of pop-up windows, frames and titles, the text-output calls
// with their colour conventions and the cursor shapes.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct TextState {
  uint8_t windowLeft, windowTop, windowRight, windowBottom;  // absolute, 1-based
  uint8_t attribute;
  uint8_t normalAttribute;
  uint8_t videoMode;
  uint8_t screenHeight, screenWidth;
  uint8_t cursorColumn, cursorRow;                           // relative to the window
};
#pragma pack(pop)
static_assert(sizeof(TextState) == 11);

struct WindowNode {
  WindowNode* previousWindow;
  TextState outerState;
  TextState ownState;
  uint8_t* savedCells;
};

// The innermost open window, nullptr when none is open.
const WindowNode* topWindow();

// Colour numbers 0..15; an attribute is foreground + 16 * background.
constexpr uint8_t makeAttr(int fore, int back) {
  return static_cast<uint8_t>((fore & 0x0F) | ((back & 0x07) << 4));
}
// The names the setup screen lists, each padded to 13 characters.
const char* colorName(int color);

// --- Window stack -------------------------------------------------------------------
// How a window looks: fill characters 0..4 (see fillChar), frame styles 0 (none) to 8,
// and its colours 0..15. Written with the field names, for example
// {.frameStyle = 2, .frameColor = 14, .backColor = 1, .foreColor = 7}.
struct WindowStyle {
  int fillStyle = 0;
  int frameStyle = 0;
  int frameColor = 0, backColor = 0, foreColor = 0;
};
void openWindow(int left, int top, int right, int bottom, const WindowStyle& style,
                const char* title = "");
int closeWindow();

// --- Text output (positions relative to the current window, 1-based) ---------------
void writeAt(int col, int row, int color, const char* text);
void writeCharAt(int col, int row, int color, char ch);
void writeCentered(int row, int color, const char* text);
void writeWithHotKey(int col, int row, int hotPos, int hotColor, const char* text);
void putCharAttr(int col, int row, int count, char ch, uint8_t attribute);
void putRepeated(char ch, int count);
void drawFillRun(int col, int row, int count, int fillStyle);
void fillWindow(char ch, uint8_t attribute);
void biosPutChar(char ch);
void biosPutString(const char* text);
void scrollRegionUp(int left, int top, int right, int bottom, int lines);
// Text at the cursor in the current attribute: BEL rings, BS steps back, LF moves down,
// CR returns to column 1; wraps at the window's right edge and scrolls past its bottom.
void writeString(const char* text);
// The attribute a write call uses for a colour argument: -1 current, -2 reverse,
// -3 bright, otherwise the foreground colour on the current background.
uint8_t colorAttribute(int color);
// Fill characters 0..4: blank, light, medium, dark shade, full block.
char fillChar(int fillStyle);

// --- Queries ------------------------------------------------------------------------
int windowWidth();
int windowHeight();
int windowCells();
uint8_t currentAttr();
int currentForeground();
int currentBackground();
uint8_t reverseAttr();
uint8_t brightAttr();
bool isMonochrome();

// --- Cursor shapes ------------------------------------------------------------------
void cursorNormal();
void cursorBlock();
void cursorHide();

// --- The current text state, and the primitives the emulations and editors build on -
TextState& textState();
void setTextAttribute(uint8_t attribute);
void gotoXY(int col, int row);     // relative to the current window, 1-based; ignored outside
int cursorX();
int cursorY();
void clearWindow();
// Absolute 1-based bounds; bounds that do not fit the screen are not applied.
// Returns whether they were applied; the cursor goes to (1,1) either way.
bool setWindowBounds(int left, int top, int right, int bottom);
void setDirectVideo(bool on);
bool directVideoOn();
// Reads the video mode, cursor and the attribute under the cursor from the BIOS again
// (start-up, and after a video mode change); the whole screen becomes the window.
void resetTextState();
// Start-up: the bare screen's attribute from the configured colours, the output path,
// and a cleared screen.
void startScreen(int backgroundColor, int textColor, bool directVideo);
// startScreen with the configured backgroundColor, textColor and directVideo (g_config).
void applyConfiguredScreen();
