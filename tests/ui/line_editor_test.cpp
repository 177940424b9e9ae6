// The line editor, the numeric editor and the labelled fields.
#include <cstring>
#include <string>

#include "pc/backend/keyboard.h"
#include "support/ui_screen.h"
#include "ui/line_editor.h"
#include "ui/window.h"

namespace {

// Runs the editors on scripted keys and checks four things: the return code, the text or number
// left behind, the sounds made and the screen at each key. Text goes through editLine in the
// caller's buffer; editNumber and the labelled fields add ranges, labels and masking around the
// same kind of editing. Accepted text comes back padded with blanks to the field width, while Esc
// leaves the buffer untouched. The screens and sound counts are kept by the uitest support code,
// so they have to be read before the next script or compared as differences.
class LineEditorTest : public uitest::UiTest {
 protected:
  // Runs editLine on a field at (5,3) of the bare screen.
  int edit(std::string& text, int width, const std::string& keys, bool noEcho = false) {
    // Zeroed and much larger than the widths used here, since the editor pads the text in place up
    // to the full width.
    char buffer[300] = {};
    std::strcpy(buffer, text.c_str());
    uitest::setKeys(keys);
    gotoXY(5, 3);
    int result = editLine(buffer, width, noEcho);
    // Together these two checks pin the key that ends the edit: leaving early would strand keys,
    // leaving late would ask for more than the script holds.
    EXPECT_TRUE(uitest::keysUsed()) << keys;
    EXPECT_EQ(uitest::keysRequestedPastEnd(), 0) << keys;
    text = buffer;
    return result;
  }
};

// Each row starts in overwrite mode at the first cell. In "last cell keeps overwriting" the width
// is 3: a, b and c fill the field, the cursor stays on the third cell, and d replaces c to give
// "abd". End goes to the cell after the text, offset 3 for "ABC", but to offset 9 in a full field
// of 10 and to offset 0 for a single character.
TEST_F(LineEditorTest, EditingKeys) {
  struct Case {
    const char* name;
    const char* initial;
    int width;
    const char* keys;
    int result;
    const char* text;
    int badKeys;
  } cases[] = {
      {"End after the text", "ABC", 10, "{End}x{Enter}", 1, "ABCx      ", 0},
      {"End on one character stays", "A", 10, "{End}z{Enter}", 1, "z         ", 0},
      {"End on a full field", "ABCDEFGHIJ", 10, "{End}z{Enter}", 1, "ABCDEFGHIz", 0},
      {"insert into a full field", "ABCDEFGHIJ", 10, "{Ins}x{Enter}", 1, "ABCDEFGHIJ", 1},
      {"insert shifts right", "ABC", 10, "{Ins}xy{Enter}", 1, "xyABC     ", 0},
      {"insert drops past width", "ABCDEFGHI", 10, "{Ins}x{Enter}", 1, "xABCDEFGHI", 0},
      {"Ctrl-Y empties", "ABC", 10, "{Ctrl-Y}{Enter}", 1, "          ", 0},
      {"Ctrl-Y then type", "ABC", 10, "{Right}{Ctrl-Y}q{Enter}", 1, "q         ", 0},
      {"Ctrl-T blanks to the end", "ABCDE", 10, "{Right}{Right}{Ctrl-T}{Enter}", 1, "AB        ", 0},
      {"Del closes the gap", "ABCDE", 10, "{Right}{Del}{Enter}", 1, "ACDE      ", 0},
      {"Backspace at the start", "ABC", 10, "{BS}{Enter}", 1, "ABC       ", 1},
      {"Backspace deletes left", "ABC", 10, "{End}{BS}{Enter}", 1, "AB        ", 0},
      {"last cell keeps overwriting", "", 3, "abcd{Enter}", 1, "abd", 0},
      {"Right stops at the last cell", "", 3, "{Right}{Right}{Right}{Right}x{Enter}", 1, "  x", 0},
      {"Left stops at the first", "AB", 5, "{Left}x{Enter}", 1, "xB   ", 0},
      {"Home", "ABC", 5, "{Right}{Right}{Home}x{Enter}", 1, "xBC  ", 0},
      {"controls ignored", "AB", 5, "\a\n\x10\x11\x13{Enter}", 1, "AB   ", 0},
      {"other extended keys ignored", "AB", 5, "{F1}{Up}x{Tab}", 1, "xB   ", 0},
      {"longer text is cut", "ABCDEFGH", 4, "{Enter}", 1, "ABCD", 0},
      {"Esc leaves the text alone", "ABC", 10, "xyz{Esc}", 0, "ABC", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sound counter runs on across the rows, so only the difference belongs to this one.
    int bad = uitest::badKeySounds();
    std::string text = c.initial;
    EXPECT_EQ(edit(text, c.width, c.keys), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(uitest::badKeySounds() - bad, c.badKeys);
  }
}

TEST_F(LineEditorTest, FieldDrawingCursorAndShapes) {
  std::string text = "ABC";
  setTextAttribute(0x70);
  edit(text, 10, "{End}{Ins}x{Enter}");
  // One screen is kept for each key asked for, taken before that key acts. The four keys give four
  // screens, and screens[1] shows the effect of {End}.
  const auto& screens = uitest::screensAtKeys();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[0].text(3, 5, 10), "ABC       ");
  // attr takes column then row, text takes row then column. Column 14 is the last cell of the
  // field, 5 + 10 - 1.
  EXPECT_EQ(screens[0].attr(14, 3), 0x70);     // drawn in the current attribute
  EXPECT_EQ(screens[0].cursorCol, 5);
  EXPECT_EQ(screens[0].cursorStart, 6);        // overwrite: normal cursor
  EXPECT_EQ(screens[1].cursorCol, 8);          // End: offset 3
  EXPECT_EQ(screens[2].cursorStart, 1);        // insert: block cursor
  EXPECT_EQ(screens[3].text(3, 5, 10), "ABCx      ");
  EXPECT_EQ(screens[3].cursorCol, 9);

  uitest::Screen before = uitest::snapshot();
  text = "secret";
  edit(text, 8, "{End}!{Enter}", true);        // noEcho: the field is never drawn
  for (const auto& s : uitest::screensAtKeys()) EXPECT_TRUE(s == before);
  // The cursor still moves under noEcho, to 5 + 6 = 11 after {End}, so the screen comparison above
  // does not cover its column.
  EXPECT_EQ(uitest::screensAtKeys()[1].cursorCol, 11);
  EXPECT_EQ(text, "secret! ");
}

TEST_F(LineEditorTest, WaitingKeysAreDiscardedOnAccept) {
  // The keys must lie in the real buffer here, because b has to be waiting already when Enter
  // accepts the field.
  uitest::setKeySourceActive(false);
  pc::pushKey(0x1E, 'a');
  pc::pushKey(0x1C, 13);
  pc::pushKey(0x30, 'b');
  char text[8] = "";
  EXPECT_EQ(editLine(text, 4, false), 1);
  EXPECT_STREQ(text, "a   ");
  EXPECT_FALSE(pc::keyWaiting());
}

TEST_F(LineEditorTest, NumberEditor) {
  // The result is 1 for an accepted number, 0 for Esc and -1 for one out of range; value changes
  // only on 1. An empty field counts as 0, which fails here because min is 1. A refused letter
  // makes the bad-key sound, a range error the error sound.
  struct Case {
    const char* name;
    int32_t start, min, max;
    int width;
    const char* keys;
    int result;
    int32_t value;
    int badKeys;
    int errors;
  } cases[] = {
      {"blanks around digits", 10, 1, 240, 8, "{Ctrl-Y} 2 4 0 {Enter}", 1, 240, 0, 0},
      {"zero is out of range", 10, 1, 240, 8, "{Ctrl-Y}0{Enter}", -1, 10, 0, 1},
      {"empty reads 0", 10, 1, 240, 8, "{Ctrl-Y}{Tab}", -1, 10, 0, 1},
      {"letters refused", 10, 1, 240, 8, "x{Enter}", 1, 10, 1, 0},
      {"negative", 3, -10, 10, 4, "{Ctrl-Y}-5{Enter}", 1, -5, 0, 0},
      {"stops at a stray minus", 0, 0, 999, 6, "12-3{Enter}", 1, 12, 0, 0},
      {"Esc", 10, 1, 240, 8, "5{Esc}", 0, 10, 0, 0},
      {"edit in place", 10, 1, 240, 8, "{End}0{Enter}", 1, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int bad = uitest::badKeySounds(), errors = uitest::errorSounds();
    uitest::setKeys(c.keys);
    gotoXY(5, 3);
    int32_t value = c.start;
    EXPECT_EQ(editNumber(value, c.min, c.max, c.width), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_TRUE(uitest::keysUsed());
    EXPECT_EQ(uitest::badKeySounds() - bad, c.badKeys);
    EXPECT_EQ(uitest::errorSounds() - errors, c.errors);
  }
}

TEST_F(LineEditorTest, NumberEditorShowsReverseFieldAndRangeMessage) {
  setTextAttribute(0x17);
  uitest::setKeys("{Ctrl-Y}0{Enter}");
  // The range message is gone again when editNumber returns, so the row is recorded while the
  // editor runs; entry 1 is the first change to it.
  uitest::watchRow(14);
  gotoXY(5, 3);
  int32_t value = 7;
  EXPECT_EQ(editNumber(value, 1, 240, 5), -1);
  const uitest::Screen& first = uitest::screensAtKeys()[0];
  EXPECT_EQ(first.text(3, 5, 5), "7    ");
  // The field takes the current colours with foreground and background swapped: 0x17 becomes 0x71.
  EXPECT_EQ(first.attr(5, 3), 0x71);
  EXPECT_EQ(first.attr(9, 3), 0x71);
  ASSERT_GE(uitest::rowHistory().size(), 2u);
  EXPECT_NE(uitest::rowHistory()[1].find("║  Valid range is: 1 to 240   ║"), std::string::npos);
}

TEST_F(LineEditorTest, LabelledFields) {
  setTextAttribute(0x07);
  char name[16] = "Ann";
  uitest::setKeys("{End}e{Enter}");
  EXPECT_EQ(editTextField(3, 36, 5, 10, "Sign-on name:", name), 1);
  const uitest::Screen& s = uitest::screensAtKeys()[0];
  EXPECT_EQ(s.text(5, 3, 13), "Sign-on name:");
  EXPECT_EQ(s.attr(3, 5), 0x07);
  EXPECT_EQ(s.text(5, 36, 10), "Ann       ");  // edited in the current attribute
  EXPECT_EQ(s.attr(36, 5), 0x07);
  EXPECT_EQ(s.cursorCol, 36);
  EXPECT_STREQ(name, "Anne      ");

  char password[16] = "pass";
  uitest::setKeys("{End}!{Enter}");
  EXPECT_EQ(editPasswordField(3, 36, 6, 8, "Password:", password), 1);
  // The typed "!" adds no star while editing. The mask is redrawn after Enter, with five stars for
  // "pass!" and none for the padding blanks.
  for (const auto& k : uitest::screensAtKeys()) EXPECT_EQ(k.text(6, 36, 8), "****    ");
  EXPECT_EQ(uitest::snapshot().text(6, 36, 8), "*****   ");
  EXPECT_EQ(uitest::snapshot().attr(36, 6), 0x0E);
  EXPECT_STREQ(password, "pass!   ");

  int16_t speed = 24;
  uitest::setKeys("{Ctrl-Y}999{Enter}");
  EXPECT_EQ(editNumberField(3, 36, 7, "Wait:", speed, 1, 240, 5), -1);
  EXPECT_EQ(uitest::screensAtKeys()[0].text(7, 36, 5), "24   ");  // edited left-aligned
  EXPECT_EQ(uitest::screensAtKeys()[0].attr(36, 7), 0x70);
  // 999 is above the limit of 240, so the caller's variable keeps its old value.
  EXPECT_EQ(speed, 24);
  uitest::setKeys("{Ctrl-Y}45{Enter}");
  EXPECT_EQ(editNumberField(3, 36, 7, "Wait:", speed, 1, 240, 5), 1);
  EXPECT_EQ(speed, 45);
  // 60000 does not fit a signed 16-bit number, so this checks that an unsigned field keeps its
  // whole range.
  uint16_t port = 1;
  uitest::setKeys("{Ctrl-Y}60000{Enter}");
  EXPECT_EQ(editNumberField(3, 36, 8, "", port, 0, 65535, 5), 1);
  EXPECT_EQ(port, 60000);
}

}  // namespace
