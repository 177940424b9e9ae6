// The field-editor screen engine.
#include "ui/field_screen.h"

#include "ui/keys.h"
#include "ui/window.h"

void openFieldScreenWindow(int width, int height, const char* title) {
  // Half the outer size, set around the screen centre. Width 40 and height 10 give a = 22 and b =
  // 8, so columns 19 to 62 and rows 5 to 21.
  int a = (width + 4) / 2, b = (height + 7) / 2;
  openWindow(41 - a, 13 - b, 40 + a, 13 + b, {.frameStyle = 1, .frameColor = 15, .backColor = 0, .foreColor = 7}, title);
  int h = windowHeight();
  // 22 and 17 are half the lengths of the two hints, which centres them; a narrow window starts
  // them at column 1.
  int col1 = a - 22, col2 = a - 17;
  writeAt(col1 < 1 ? 1 : col1, h - 3, 14, "Use Up and Down Arrows to move between items");
  writeAt(col2 < 1 ? 1 : col2, h - 2, 14, "Hit <Enter> to edit, <Esc> to Quit");
}

int runFieldScreen(int width, int height, int itemCount, const char* title, void* record,
                   const void* extra, FieldCallback callback) {
  openFieldScreenWindow(width, height, title);
  // Returns with the window already open, so the caller closes it in this case too.
  if (itemCount < 1) return 0;
  for (int item = 1; item <= itemCount; ++item) callback(item, false, false, record, extra);
  int result = 0;
  int current = 1;
  callback(current, true, false, record, extra);
  for (;;) {
    cursorHide();
    int key = getKey();
    int scan = key == 0 ? getKey() : 0;
    if (key == 27) break;
    int next = current;
    if (key == 9 || key == 13) {
      cursorNormal();
      if (callback(current, true, true, record, extra)) result = 1;
      // After an edit the highlight moves on, from the last item back to the first.
      next = current == itemCount ? 1 : current + 1;
    } else if (key == 0 && scan == kKeyUp) {
      next = current == 1 ? itemCount : current - 1;
    } else if (key == 0 && scan == kKeyDown) {
      next = current == itemCount ? 1 : current + 1;
    } else {
      continue;
    }
    // The old item is drawn plain before the new one is highlighted; with a single item the
    // highlight therefore remains.
    callback(current, false, false, record, extra);
    current = next;
    callback(current, true, false, record, extra);
  }
  return result;
}
