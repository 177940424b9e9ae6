// The screen comparison's reading of both terminals, its key translation and its cell
// classes, on small hand-made screens.
#include "support/screen_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using screencompare::CellDiff;

std::string rows(const std::string& first) { return first + "\n" + std::string(24, '\n'); }

TEST(ScreenCompare, TmuxCaptureAsGlyphsAndAttributes) {
  // Line drawing between SO and SI, a character with no code page 437 glyph (the DEC
  // diamond), bold red, reverse, underline, a 256-colour cell, and a wide character.
  screencompare::Screen s = screencompare::fromTmux(
      rows("\x0elqk`\x0f|\x1b[1;31mR\x1b[0m\x1b[7mv\x1b[0m\x1b[4mu\x1b[0m\x1b[38;5;200mp\x1b[0m\xe4\xb8\x80z"));
  EXPECT_EQ(s.rows[0].substr(0, 12), U"┌─┐■|Rvup■ z");
  EXPECT_EQ(s.rows[1], std::u32string(80, U' '));
  // The blanks tmux leaves out at a row's end have the default colours.
  EXPECT_EQ(screencompare::fromTmux(rows("\x1b[7mrev")).attrs[0][3], 0x07);
  const int expected[] = {0x07, 0x07, 0x07, 0x07, 0x07, 0x0C, 0x70, 0x01, -1, 0x07};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(s.attrs[0][c], expected[c]) << "column " << c;
}

TEST(ScreenCompare, VortelDumpAndTheKindsOfDifference) {
  screencompare::Screen want = screencompare::fromTmux(rows("a\x0e`\x0f" "c"));
  std::string row;
  for (int c = 0; c < 80; ++c) row += "07";
  std::string attrFile = row.substr(0, 6) + "1F" + row.substr(8) + "\n";
  for (int r = 1; r < 25; ++r) attrFile += row + "\n";
  // vortel shows a look-alike for the diamond, another glyph in column 3 and attribute 1F in column 4.
  screencompare::Screen got = screencompare::fromVortel(rows("a\xe2\x99\xa6" "d"), attrFile);
  screencompare::Comparison c = screencompare::compare(want, got);
  EXPECT_EQ(c.count(CellDiff::LookAlike), 1u);
  EXPECT_EQ(c.count(CellDiff::Glyph), 1u);
  EXPECT_EQ(c.count(CellDiff::Attribute), 1u);
  std::string text = c.describe(want, got);
  EXPECT_NE(text.find("row  1 tmux   |a\xe2\x96\xa0" "c"), std::string::npos) << text;
  EXPECT_NE(text.find("| ~^\n"), std::string::npos) << text;
  EXPECT_NE(text.find("|0707071F07"), std::string::npos) << text;
}

TEST(ScreenCompare, KeysForTmux) {
  const std::pair<const char*, const char*> kCases[] = {
      {"50G", "send-keys -t main -l '50G'"},
      {"/it's{Enter}", "send-keys -t main -l '/it'\\''s' \\; send-keys -t main Enter"},
      {"{Ctrl-B}{PgUp}{Esc}{{", "send-keys -t main C-b \\; send-keys -t main PPage \\; send-keys -t main Escape \\; "
                                "send-keys -t main -l '{'"},
      {"", ""},
  };
  for (const auto& [keys, want] : kCases) {
    std::string args, error;
    EXPECT_TRUE(screencompare::tmuxKeys(keys, args, error)) << keys << ": " << error;
    EXPECT_EQ(args, want) << keys;
  }
  std::string args, error;
  EXPECT_FALSE(screencompare::tmuxKeys("{Alt-F1}", args, error));
  EXPECT_NE(error.find("Alt-F1"), std::string::npos) << error;
}

}  // namespace
