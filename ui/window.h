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

struct WindowNode {
  WindowNode* previousWindow;
  TextState outerState;
  TextState ownState;
  uint8_t* savedCells;
};

extern WindowNode* g_windowTop;

void openWindow(int left, int top, int right, int bottom, int fillStyle, int frameStyle,
                const char* title, int frameColor, int backColor, int foreColor);
int closeWindow();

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

int windowWidth();
int windowHeight();
int windowCells();
uint8_t currentAttr();
int currentForeground();
int currentBackground();
uint8_t reverseAttr();
uint8_t brightAttr();
bool isMonochrome();

void cursorNormal();
void cursorBlock();
void cursorHide();

// The current text state, and the primitives the emulations and editors build on.
TextState& textState();
void setTextAttribute(uint8_t attribute);
void gotoXY(int col, int row);     // relative to the current window, 1-based
int cursorX();
int cursorY();
void clearWindow();
void setWindowBounds(int left, int top, int right, int bottom);
void setDirectVideo(bool on);
