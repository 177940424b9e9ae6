// Pick lists and the Yes/No chooser built on them.
#include "ui/pick_list.h"

#include <cstdio>
#include <cstring>

#include "ui/keys.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

// Runs a modal menu: draws the items, moves a bar with the arrow keys and waits for a hot key,
// Enter or Esc. pickFromList does the drawing and key handling; pickYesNo and chooseFromItems fill
// a PickList and turn the returned key into a flag or an index. The result is a key code, not a
// position, so items need distinct hot keys to be told apart.
constexpr int kHotColor = 12;

int upper(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

// Column 3 clears the border and one blank, and row index + 2 skips the top border. The text takes
// the current attribute and the hot letter keeps its background, so one call serves plain and
// barred items.
void drawItem(const PickList& list, int index) {
  writeWithHotKey(3, index + 2, list.hotPositions[index], kHotColor, list.items[index]);
}

// Expects the current attribute to be windowAttr on entry, because reverseAttr() is derived from
// it.
void drawBar(const PickList& list, int index, uint8_t windowAttr) {
  setTextAttribute(reverseAttr());
  drawItem(list, index);
  setTextAttribute(windowAttr);
}

// Pads the item text with blanks to the item width, in place.
void padItem(char* item, int width) {
  // An item slot has 30 bytes, and the last is kept for the NUL.
  if (width > 29) width = 29;
  item[29] = 0;
  int n = static_cast<int>(std::strlen(item));
  while (n < width) item[n++] = ' ';
  item[n] = 0;
}

}  // namespace

int pickFromList(PickList& list, int frameColor) {
  int count = list.itemCount < 1 ? 1 : (list.itemCount > kPickMaxItems ? kPickMaxItems : list.itemCount);
  list.title[20] = 0;
  // An item width of 3 gives 7 columns: border, blank, three letters, blank, border.
  openWindow(list.left, list.top, list.left + list.itemWidth + 3, list.top + count + 1, 0, 2,
             list.title, frameColor, 1, 7);
  uint8_t windowAttr = currentAttr();
  for (int i = 0; i < count; ++i) {
    padItem(list.items[i], list.itemWidth);
    drawItem(list, i);
  }
  int current = (list.initialItem < 1 || list.initialItem > count) ? 0 : list.initialItem - 1;
  drawBar(list, current, windowAttr);
  int result = 0;
  while (result == 0) {
    cursorHide();
    int key = upper(getKey());
    // An extended key arrives as 0 followed by its scan code, so a second read is needed.
    if (key == 0) {
      int scan = getKey();
      if (scan != kKeyUp && scan != kKeyDown) continue;
      drawItem(list, current);
      if (scan == kKeyUp) current = current == 0 ? count - 1 : current - 1;
      else current = current == count - 1 ? 0 : current + 1;
      drawBar(list, current, windowAttr);
      // Drawing leaves the cursor after the hot letter; this puts it at the item's start.
      gotoXY(3, current + 2);
      continue;
    }
    for (int i = 0; i < count && result == 0; ++i)
      if (upper(static_cast<uint8_t>(list.hotKeys[i])) == key) result = key;
    if (result) break;
    if (key == 13) result = upper(static_cast<uint8_t>(list.hotKeys[current]));
    else if (key == 27) result = 27;
    else soundBadKey();
  }
  closeWindow();
  cursorNormal();
  return result;
}

int pickYesNo(int col, int row, int currentValue, int frameColor) {
  PickList list{};
  list.initialItem = currentValue ? 1 : 2;
  list.itemCount = 2;
  list.itemWidth = 3;
  list.left = static_cast<int16_t>(col);
  list.top = static_cast<int16_t>(row);
  std::strcpy(list.items[0], "Yes");
  std::strcpy(list.items[1], "No");
  list.hotKeys[0] = 'Y';
  list.hotKeys[1] = 'N';
  list.hotPositions[0] = 1;
  list.hotPositions[1] = 1;
  return pickFromList(list, frameColor) == 'Y' ? 1 : 0;
}

int chooseFromItems(int count, const char* const* items, const char* hotKeys, const int* hotPositions,
                    int width, int left, int top, int current) {
  PickList list{};
  list.itemCount = static_cast<int16_t>(count);
  list.itemWidth = static_cast<int16_t>(width);
  list.left = static_cast<int16_t>(left);
  list.top = static_cast<int16_t>(top);
  list.initialItem = static_cast<int16_t>(current + 1);
  for (int i = 0; i < count; ++i) {
    std::snprintf(list.items[i], sizeof list.items[i], "%s", items[i]);
    list.hotKeys[i] = hotKeys[i];
    list.hotPositions[i] = static_cast<int16_t>(hotPositions ? hotPositions[i] : 1);
  }
  int key = pickFromList(list, 14);
  // The key comes back in upper case and is compared unconverted, so the caller's letters must be
  // upper case. Esc normally matches none and gives -1.
  for (int i = 0; i < count; ++i)
    if (key == hotKeys[i]) return i;
  return -1;
}
