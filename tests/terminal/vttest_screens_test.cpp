// vttest through vortel's Unix-host terminal type on an exec: line, screen by screen
// against the same vttest in tmux. build/bin/vttest_screens runs every screen of the
// table and prints which match.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/screen_compare.h"
#include "support/vttest_screens.h"
#include "terminal/emulation.h"

namespace {


// The screens that must match. The table's others are reported by the tool and differ
// because tmux is not a VT100 there: no screen-wide reverse video, no British set, its own
// origin-mode placement and secondary attributes, no 132 columns, and a backspace after a
// pending wrap that leaves the cursor in the last column (the autowrap screen, checked
// below on its own terms).
const std::set<std::string> kMustMatch = {
    "cursor: main menu",
    "cursor: border, 80 columns",
    "cursor: controls inside sequences",
    "cursor: leading zeros",
    "screen: wrap around",
    "screen: tab stops",
    "screen: 80 columns, dark",
    "screen: soft scroll, region",
    "screen: soft scroll, screen",
    "screen: jump scroll, region",
    "screen: jump scroll, screen",
    "screen: origin mode, top",
    "screen: rendition, dark",
    "screen: save and restore cursor",
    "reports: status and cursor position",
    "reports: primary attributes",
    "vt102: accordion, 80 columns",
    "vt102: insert and delete line, 80 columns",
    "vt102: insert mode, 80 columns",
    "vt102: delete character, 80 columns",
    "vt102: staggered by insert line, 80 columns",
    "vt102: staggered by delete character, 80 columns",
    "vt102: insert character, 80 columns",
};

class VttestScreens : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (kTerminalTypeCount <= kUnixHostType) GTEST_SKIP() << "terminal type 5 is not built";
  }
};

TEST_P(VttestScreens, MatchTmux) {
  const vttest::Menu* menu = vttest::findMenu(GetParam());
  ASSERT_NE(menu, nullptr);
  screencompare::Outcome outcome = screencompare::compareRuns(vttest::program(), kUnixHostType, menu->steps);
  ASSERT_TRUE(outcome.reference.ok) << outcome.reference.error;
  ASSERT_TRUE(outcome.vortel.ok) << outcome.vortel.error;
  size_t checked = 0;
  for (size_t i = 0; i < outcome.steps.size(); ++i) {
    const screencompare::Step& step = menu->steps[i];
    if (!kMustMatch.count(step.name)) continue;
    ++checked;
    const screencompare::Comparison& c = outcome.steps[i];
    EXPECT_TRUE(c.count(screencompare::CellDiff::Glyph) == 0 && c.count(screencompare::CellDiff::Attribute) == 0)
        << step.name << ":\n" << c.describe(outcome.reference.screens[i], outcome.vortel.screens[i]);
  }
  // Every screen named for this menu is in its table.
  size_t named = 0;
  for (const std::string& name : kMustMatch) named += name.rfind(GetParam() + ":", 0) == 0 ? 1 : 0;
  EXPECT_EQ(checked, named);
}

// The autowrap screen asks for the letters in order down both margins of its region: A..Z
// on the left and a..z on the right, each lower-case letter on its capital's row. tmux
// breaks that order (its backspace after a pending wrap stays in the last column), so
// the screen is checked against what vttest asks for.
TEST(VttestAutowrap, LettersInOrderDownBothMargins) {
  if (kTerminalTypeCount <= kUnixHostType) GTEST_SKIP() << "terminal type 5 is not built";
  const vttest::Menu* menu = vttest::findMenu("cursor");
  ASSERT_NE(menu, nullptr);
  std::vector<screencompare::Step> steps;
  for (const screencompare::Step& step : menu->steps) {
    steps.push_back(step);
    if (step.name == "cursor: autowrap, 80 columns") break;
  }
  ASSERT_EQ(steps.back().name, "cursor: autowrap, 80 columns");
  screencompare::Run run = screencompare::runInVortel(vttest::program(), kUnixHostType, steps);
  ASSERT_TRUE(run.ok) << run.error;
  ASSERT_EQ(run.screens.size(), steps.size());
  const screencompare::Screen& screen = run.screens.back();
  // The region is rows 3..21; the last letters end up on its lowest rows.
  std::u32string left, right;
  for (int row = 2; row < 21; ++row) {
    char32_t l = screen.rows[row].front(), r = screen.rows[row].back();
    if (l == U' ' && r == U' ') continue;
    left += l;
    right += r;
  }
  ASSERT_FALSE(left.empty()) << screen.text();
  std::u32string capitals, smalls;
  for (char32_t c = U'Z' + 1 - left.size(); c <= U'Z'; ++c) capitals += c;
  for (char32_t c = U'z' + 1 - right.size(); c <= U'z'; ++c) smalls += c;
  EXPECT_TRUE(left == capitals && right == smalls) << screen.text();
}

INSTANTIATE_TEST_SUITE_P(Menus, VttestScreens, testing::Values("cursor", "screen", "reports", "vt102"));

}  // namespace
