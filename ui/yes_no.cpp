// The Yes/No question box.
#include <cstring>

#include "ui/keys.h"
#include "ui/message_box.h"
#include "services/sound.h"
#include "ui/window.h"

namespace {

// The selected button in reverse video, the other in the window colour.
void drawButtons(bool yes, uint8_t windowAttr) {
  int col = windowWidth() / 2 - 3;
  // Read once before the attribute changes below, so both buttons use the same reverse value.
  uint8_t reverse = reverseAttr();
  setTextAttribute(yes ? reverse : windowAttr);
  writeAt(col, 5, -1, "Yes");
  setTextAttribute(yes ? windowAttr : reverse);
  writeAt(col + 7, 5, -1, "No");
  setTextAttribute(windowAttr);
}

}  // namespace

int askYesNo(const char* question, bool defaultYes, int frameColor) {
  int length = static_cast<int>(std::strlen(question));
  // Yes and No together span 9 columns, so a short question still gets a box wide enough for them.
  if (length < 12) length = 12;
  // Centres the box on column 40: a 20-character question gives left 27 and right 53.
  int left = 40 - (length + 6) / 2;
  openWindow(left, 12, left + length + 6, 18, {.frameStyle = 2, .frameColor = frameColor, .backColor = 1, .foreColor = 7});
  writeCentered(3, -1, question);
  uint8_t windowAttr = currentAttr();
  bool yes = defaultYes;
  drawButtons(yes, windowAttr);
  bool answer = false;
  for (;;) {
    cursorHide();
    int key = getKey();
    // A zero announces a special key whose code comes from the next call; the arrows are matched
    // on that second value.
    if (key == 0) key = getKey();
    if (key == 13) {
      answer = yes;
      break;
    }
    // Escape answers No even while Yes is highlighted.
    if (key == 27 || key == 'N' || key == 'n') {
      answer = false;
      break;
    }
    if (key == 'Y' || key == 'y') {
      answer = true;
      break;
    }
    if (key == ' ' || key == kKeyLeft || key == kKeyRight) {
      yes = !yes;
      drawButtons(yes, windowAttr);
    } else {
      soundBadKey();
    }
  }
  closeWindow();
  cursorNormal();
  return answer ? 1 : 0;
}
