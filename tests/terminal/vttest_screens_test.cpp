// vttest through vortel's Unix-host terminal type on an exec: line, screen by screen
// against the same vttest in tmux. build/bin/vttest_screens runs every screen of the
// table and prints which match.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/screen_compare.h"
#include "support/vttest_screens.h"
#include "terminal/emulation.h"

namespace {


// The screens that must match; the table's others are reported by the tool.
const std::set<std::string> kMustMatch = {
    "cursor: main menu",
    "cursor: border, 80 columns",
    "cursor: autowrap, 80 columns",
    "cursor: controls inside sequences",
    "cursor: leading zeros",
    "screen: wrap around",
    "screen: tab stops",
    "screen: soft scroll, region",
    "screen: jump scroll, screen",
    "screen: origin mode, bottom",
    "screen: origin mode, top",
    "screen: rendition, dark",
    "screen: save and restore cursor",
    "charsets: installed sets",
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
  for (size_t i = 0; i < outcome.steps.size(); ++i) {
    const screencompare::Step& step = menu->steps[i];
    if (!kMustMatch.count(step.name)) continue;
    const screencompare::Comparison& c = outcome.steps[i];
    EXPECT_TRUE(c.count(screencompare::CellDiff::Glyph) == 0 && c.count(screencompare::CellDiff::Attribute) == 0)
        << step.name << ":\n" << c.describe(outcome.reference.screens[i], outcome.vortel.screens[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, VttestScreens, testing::Values("cursor", "screen", "charsets", "reports", "vt102"));

}  // namespace
