// The field-editor screen: geometry, help lines, highlight movement and the callback
// contract.
#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/field_screen.h"
#include "ui/window.h"

namespace {

struct Call {
  int item;
  bool highlighted, edit;
};
std::vector<Call> g_calls;

int recordingItem(int item, bool highlighted, bool edit, void* record, const void* extra) {
  g_calls.push_back({item, highlighted, edit});
  std::string label = "Item " + std::to_string(item) + " of " + static_cast<const char*>(extra);
  writeAt(3, item + 1, fieldItemColor(highlighted), label.c_str());
  if (edit) ++*static_cast<int*>(record);
  return edit;
}

class FieldScreenTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(FieldScreenTest, GeometryAndHelpLines) {
  openFieldScreenWindow(50, 11, "Modem Setup");
  const TextState& t = textState();
  EXPECT_EQ(t.windowLeft, 14);
  EXPECT_EQ(t.windowRight, 67);
  EXPECT_EQ(t.windowTop, 4);
  EXPECT_EQ(t.windowBottom, 22);
  EXPECT_EQ(windowHeight(), 19);
  uitest::Screen s = uitest::snapshot();
  EXPECT_EQ(s.text(19, 18, 44), "Use Up and Down Arrows to move between items");  // row 16
  EXPECT_EQ(s.text(20, 23, 34), "Hit <Enter> to edit, <Esc> to Quit");            // row 17
  EXPECT_EQ(s.attr(18, 19), 0x0E);
  EXPECT_EQ(s.text(4, 14, 1), "┌");
  EXPECT_EQ(s.attr(14, 4), 0x0F);
  EXPECT_EQ(s.text(4, 52, 16), "┤ Modem Setup ├┐");
  closeWindow();

  openFieldScreenWindow(70, 23, "");             // too tall: the whole screen
  EXPECT_EQ(windowWidth(), 80);
  EXPECT_EQ(windowHeight(), 25);
  EXPECT_EQ(uitest::snapshot().text(22, 15, 3), "Use");   // column A - 22 with A = 37
}

TEST_F(FieldScreenTest, EnterEditsAndMovesOnEscReturns) {
  int edits = 0;
  uitest::setKeys("{Down}{Down}{Down}{Down}{Enter}{Esc}");
  EXPECT_EQ(runFieldScreen(50, 11, 5, "Test", &edits, "NOTUSED", recordingItem), 1);
  EXPECT_EQ(edits, 1);
  EXPECT_NE(topWindow(), nullptr);              // left open for the caller
  // Drawn 1..5, item 1 highlighted, four Downs, Enter on item 5 edits it, then item 1.
  std::vector<std::string> seen;
  for (const Call& c : g_calls)
    seen.push_back(std::to_string(c.item) + (c.highlighted ? "h" : "") + (c.edit ? "e" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5", "1h", "1", "2h", "2", "3h",
                                            "3", "4h", "4", "5h", "5he", "5", "1h"}));
  uitest::Screen s = uitest::snapshot();
  EXPECT_EQ(s.text(5, 16, 17), "Item 1 of NOTUSED");
  EXPECT_EQ(s.attr(16, 5), 0x0E);
  EXPECT_EQ(s.attr(16, 9), 0x07);
  closeWindow();
}

TEST_F(FieldScreenTest, MovementWrapsAndNothingEditedReturnsZero) {
  int edits = 0;
  uitest::setKeys("{Up}{Left}x{Down}{Esc}");
  EXPECT_EQ(runFieldScreen(40, 8, 3, "", &edits, "X", recordingItem), 0);
  ASSERT_GE(g_calls.size(), 6u);
  EXPECT_EQ(g_calls[5].item, 3);                // Up from the first goes to the last
  EXPECT_TRUE(g_calls[5].highlighted);
  EXPECT_EQ(g_calls.back().item, 1);            // Down from the last goes to the first
  EXPECT_EQ(edits, 0);
  closeWindow();

  uitest::setKeys("{Tab}{Tab}{Tab}{Tab}{Esc}");  // Tab edits too, wrapping past the last
  EXPECT_EQ(runFieldScreen(40, 8, 3, "", &edits, "X", recordingItem), 1);
  EXPECT_EQ(edits, 4);
  closeWindow();
}

}  // namespace
