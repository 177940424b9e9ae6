// Message boxes sized to their text, centred on the screen.
#include "ui/message_box.h"

#include <cstdlib>
#include <cstring>

#include "pc/clock.h"
#include "ui/keys.h"
#include "services/sound.h"
#include "ui/window.h"

namespace {

constexpr unsigned kMessageMs = 2500;

int textLength(const char* text) { return static_cast<int>(std::strlen(text)); }

// Left column of a box for a text of length L: the box is L + 7 columns wide.
int boxLeft(int length) { return 40 - (length + 6) / 2; }

}  // namespace

// Leaves the box open and the cursor hidden; the caller must close the window and restore the
// cursor. A text of 10 characters gives columns 32 to 48, and the text sits on the middle one of
// five rows.
void openMessage(const char* text, int frameColor, int backColor, int foreColor, int frameStyle) {
  int length = textLength(text);
  int left = boxLeft(length);
  openWindow(left, 12, left + length + 6, 16, {.frameStyle = frameStyle, .frameColor = frameColor, .backColor = backColor, .foreColor = foreColor});
  writeCentered(3, -1, text);
  cursorHide();
}

void showInfo(const char* text, int frameColor, int backColor, int foreColor, int frameStyle) {
  openMessage(text, frameColor, backColor, foreColor, frameStyle);
  // Blocks for 2.5 seconds and reads no key, so keys pressed meanwhile stay waiting.
  pc::delayMs(kMessageMs);
  closeWindow();
  cursorNormal();
}

void showError(const char* text) {
  openMessage(text, 4, 0, 12, 2);
  soundError();
  pc::delayMs(kMessageMs);
  closeWindow();
  cursorNormal();
}

void showOkBox(const char* text, int frameColor, int backColor, int foreColor, int frameStyle) {
  int length = textLength(text);
  // Keeps the box at least 11 columns wide, so the button fits under a very short text.
  if (length < 4) length = 4;
  int left = boxLeft(length);
  openWindow(left, 11, left + length + 6, 17, {.frameStyle = frameStyle, .frameColor = frameColor, .backColor = backColor, .foreColor = foreColor});
  writeCentered(3, -1, text);
  // The button has its own colours, so the window's attribute is saved and put back.
  uint8_t saved = currentAttr();
  setTextAttribute(isMonochrome() ? makeAttr(0, 7) : makeAttr(0, 2));
  writeCentered(5, -1, "  OK  ");
  setTextAttribute(saved);
  cursorHide();
  // waitKey leaves the key unread; the flush then removes it, including the scan code of an
  // extended key.
  waitKey();
  flushKeyboard();
  closeWindow();
  cursorNormal();
}

void showErrorAck(const char* text) {
  // Sounded first, because showOkBox does not return until a key is pressed.
  soundError();
  showOkBox(text, 4, 0, 12, 2);
}

void fatalOutOfMemory() {
  // Writes straight onto the current screen instead of opening a window, then ends the program
  // with exit code 1 after a key.
  setTextAttribute(makeAttr(12, 0));
  gotoXY(1, 1);
  writeString("\a Out of memory!  Press any key to exit program");
  getKey();
  std::exit(1);
}

void showErrorCode(int code) { showError(errorCodeText(code)); }
