// Pick lists and the Yes/No chooser.
#include <cstring>

#include "support/ui_screen.h"
#include "ui/pick_list.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

// Feeds scripted keys to pickFromList and pickYesNo, then checks the returned value, the captured
// screens and the count of bad-key sounds. Keys have to be queued before the picker is called, and
// screensAtKeys is then indexed by key: entry 0 shows the menu before the first key takes effect.
// transferMenu builds a new list for each call, because pickFromList pads the item texts inside
// the list it is given.
class PickListTest : public uitest::UiTest {
 protected:
  static PickList transferMenu(int initialItem) {
    PickList list{};
    std::strcpy(list.title, "Send");
    list.initialItem = static_cast<int16_t>(initialItem);
    list.itemCount = 4;
    list.itemWidth = 8;
    list.left = 30;
    list.top = 5;
    const char* items[] = {"Ymodem", "Zmodem", "Kermit", "EXit"};
    const char keys[] = {'Y', 'Z', 'K', 'X'};
    for (int i = 0; i < 4; ++i) {
      std::strcpy(list.items[i], items[i]);
      list.hotKeys[i] = keys[i];
      // Positions count from 1: 2 highlights the X of "EXit", matching its hot key, while the
      // other items use their first letter.
      list.hotPositions[i] = i == 3 ? 2 : 1;
    }
    return list;
  }
};

TEST_F(PickListTest, ScreenCellByCell) {
  uitest::paintPattern();
  uitest::Screen before = uitest::snapshot();
  PickList list = transferMenu(2);
  uitest::setKeys("{Enter}");
  // initialItem also counts from 1, and the result is the hot key, not an index: item 2 gives 'Z'.
  EXPECT_EQ(pickFromList(list, 14), 'Z');
  const uitest::Screen& s = uitest::screensAtKeys()[0];
  const char* rows[] = {
      "╔══╡ Send ╞╗",
      "║ Ymodem   ║",
      "║ Zmodem   ║",
      "║ Kermit   ║",
      "║ EXit     ║",
      "╚══════════╝",
  };
  const char* attrs[] = {
      "ffffttttttff",
      "fthtttttttff",
      "ftHRRRRRRRtf",
      "fthtttttttff",
      "ftthttttttff",
      "ffffffffffff",
  };
  // The bar swaps the nibbles of the text attribute, 0x17 to 0x71; its hot key keeps colour 12 on
  // the bar's background, giving 0x7C.
  const std::map<uint8_t, char> legend = {
      {0x1E, 'f'}, {0x17, 't'}, {0x1C, 'h'}, {0x71, 'R'}, {0x7C, 'H'}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.text(5 + i, 30, 12), rows[i]) << i;
    std::string expected = attrs[i];
    // Index 10 is screen column 40. The bar covers only the 8 item cells, columns 32 to 39, so
    // this cell has the text attribute on the bar's row too.
    if (i >= 1 && i <= 4) expected[10] = 't';   // the blank before the right border
    EXPECT_EQ(s.attrs(5 + i, 30, 12, legend), expected) << i;
  }
  EXPECT_EQ(s.cursorStart, 0x20);
  EXPECT_STREQ(list.items[3], "EXit    ");      // items padded in place
  EXPECT_TRUE(uitest::snapshot() == before);
  EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(PickListTest, Keys) {
  // An initial item of 9, beyond the four items, starts on the first. Up from item 1 and Down from
  // item 4 wrap around. A wrong letter sounds once and leaves the bar alone, while F1 and Left are
  // ignored silently.
  struct Case {
    int initialItem;
    const char* keys;
    int result;
    int badKeys;
  } cases[] = {
      {0, "{Enter}", 'Y', 0},        {9, "{Enter}", 'Y', 0},       {1, "{Up}{Enter}", 'X', 0},
      {4, "{Down}{Enter}", 'Y', 0},  {2, "{Down}{Down}{Enter}", 'X', 0}, {1, "k", 'K', 0},
      {1, "z", 'Z', 0},              {3, "X", 'X', 0},             {2, "{Esc}", 27, 0},
      {1, "q{Enter}", 'Y', 1},       {1, "{F1}{Left}{Enter}", 'Y', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The counter runs on across cases, so only the difference belongs to this one.
    int bad = uitest::badKeySounds();
    PickList list = transferMenu(c.initialItem);
    uitest::setKeys(c.keys);
    EXPECT_EQ(pickFromList(list, 14), c.result);
    EXPECT_TRUE(uitest::keysUsed());
    EXPECT_EQ(uitest::keysRequestedPastEnd(), 0);
    EXPECT_EQ(uitest::badKeySounds() - bad, c.badKeys);
  }
  // The bar follows Up and Down.
  PickList list = transferMenu(1);
  uitest::setKeys("{Up}{Esc}");
  pickFromList(list, 14);
  // Entry 1 is taken after Up and before Esc: the bar has wrapped from row 6 to row 9. Note that
  // attr takes column then row, but text takes row then column.
  const uitest::Screen& moved = uitest::screensAtKeys()[1];
  EXPECT_EQ(moved.attr(34, 9), 0x71);
  EXPECT_EQ(moved.attr(33, 9), 0x7C);
  EXPECT_EQ(moved.attr(34, 6), 0x17);
}

TEST_F(PickListTest, YesNoChooser) {
  struct Case {
    int current;
    const char* keys;
    int result;
  } cases[] = {
      {1, "{Esc}", 0}, {1, "{Enter}", 1}, {0, "{Enter}", 0}, {0, "y", 1}, {1, "{Down}{Enter}", 0},
  };
  // Esc answers 0 even when the current value is 1, so cancelling means No.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    uitest::setKeys(c.keys);
    EXPECT_EQ(pickYesNo(50, 8, c.current, 15), c.result);
  }
  uitest::setKeys("{Enter}");
  pickYesNo(50, 8, 0, 15);
  const uitest::Screen& s = uitest::screensAtKeys()[0];
  EXPECT_EQ(s.text(8, 50, 7), "╔═════╗");
  EXPECT_EQ(s.text(9, 50, 7), "║ Yes ║");
  EXPECT_EQ(s.text(10, 50, 7), "║ No  ║");
  EXPECT_EQ(s.text(11, 50, 7), "╚═════╝");
  EXPECT_EQ(s.attr(53, 10), 0x71);               // the bar starts on No
  EXPECT_STREQ(yesNoText(1), "Yes");
  EXPECT_STREQ(yesNoText(0), "No ");
}

}  // namespace
