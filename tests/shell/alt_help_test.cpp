// F1 in the running program: the help screen's layout and colours, an ordinary key
// closing it without reaching the line, and an extended key on it carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/altkeys_vortel.h"

namespace {

// The expected help screen is built in memory from a table of entries, then compared cell by cell
// with a dump of the real one. A single scripted run of the program produces all the dumps: before
// help, with help open, after an ordinary key, and after two extended keys. The checks start only
// when that run has ended, so each dump stands for one moment named in the key script.
struct Entry {
  int col, row;
  const char* key;
  const char* text;
  int hot;  // 1-based position of the highlighted letter
};

// The last number counts within the description, not the key name: 6 in "Send Break" marks the B.
// It must lie between 1 and the length of the text, because expectedHelp uses it as an index.
const Entry kEntries[] = {
    {4, 5, "Alt-A", "Activate Chat Mode", 1},        {4, 6, "Alt-B", "Send Break", 6},
    {4, 7, "Alt-C", "Clear the Screen", 1},          {4, 8, "Alt-D", "Dialing Functions", 1},
    {4, 9, "Alt-E", "Toggle Local Echo On/Off", 14}, {4, 10, "Alt-F", "Toggle LineFeeds", 12},
    {4, 11, "Alt-H", "Hang up modem", 1},            {4, 12, "Alt-I", "Send Modem Init. String", 12},
    {4, 13, "Alt-J", "Join Script", 1},              {4, 14, "Alt-K", "Scroll BacK", 11},
    {4, 16, "F1", "Help With Commands", 1},          {4, 17, "F2", "Send Name", 6},
    {4, 18, "F3", "Send Password", 6},               {4, 19, "F4", "Send Tagline", 6},
    {47, 5, "Alt-L", "Current Line Status", 9},      {47, 6, "Alt-M", "Manual Dial", 1},
    {47, 7, "Alt-O", "Outside to DOS", 1},           {47, 8, "Alt-P", "Change Port Parameters", 8},
    {47, 9, "Alt-Q", "Quick Re-Dial", 1},            {47, 10, "Alt-R", "Run External Program", 1},
    {47, 11, "Alt-S", "Session Capture On/Off", 1},  {47, 12, "Alt-T", "Change Terminal Emulation", 8},
    {47, 13, "Alt-U", "Update Configuration", 1},    {47, 14, "Alt-W", "Write Screen to File", 1},
    {47, 16, "Alt-X", "EXit Vortel", 2},             {47, 17, "PgDn", "Download Files", 1},
    {47, 18, "PgUp", "Upload Files", 1},
};

constexpr int kFrame = 0x02, kText = 0x07, kKey = 0x09, kHot = 0x0C, kHeading = 0x0E;

// The whole screen as prescribed: a double frame with the title at the top right, the
// heading, both columns of entries and the version line.
struct Expected {
  // A cell holds a string, not a char, because a box-drawing character takes several bytes in
  // UTF-8. This way one cell stays one screen column.
  std::vector<std::vector<std::string>> cells = std::vector<std::vector<std::string>>(25, std::vector<std::string>(80, " "));
  std::vector<std::vector<int>> attrs = std::vector<std::vector<int>>(25, std::vector<int>(80, kText));
  // Columns and rows count from 1 as on the screen. Each byte fills one cell, so the text must be
  // plain ASCII and end by column 80; frame characters go through glyph.
  void put(int col, int row, const std::string& text, int attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[row - 1][col - 1 + i] = std::string(1, text[i]);
      attrs[row - 1][col - 1 + i] = attr;
    }
  }
  void glyph(int col, int row, const char* utf8, int attr) {
    cells[row - 1][col - 1] = utf8;
    attrs[row - 1][col - 1] = attr;
  }
};

Expected expectedHelp() {
  Expected e;
  // The loops stop short of the corners, which are set separately below.
  for (int col = 2; col <= 79; ++col) {
    e.glyph(col, 1, "═", kFrame);
    e.glyph(col, 25, "═", kFrame);
  }
  for (int row = 2; row <= 24; ++row) {
    e.glyph(1, row, "║", kFrame);
    e.glyph(80, row, "║", kFrame);
  }
  e.glyph(1, 1, "╔", kFrame);
  e.glyph(80, 1, "╗", kFrame);
  e.glyph(1, 25, "╚", kFrame);
  e.glyph(80, 25, "╝", kFrame);
  // These overwrite part of the top edge, so they must follow the loop. The title is 13 characters
  // long and fills columns 66 to 78, between the end pieces at 65 and 79.
  e.glyph(65, 1, "╡", kFrame);
  e.put(66, 1, " Vortel Help ", kText);
  e.glyph(79, 1, "╞", kFrame);
  e.put(31, 3, "Vortel Commands", kHeading);
  for (const Entry& entry : kEntries) {
    e.put(entry.col, entry.row, entry.key, kKey);
    e.put(entry.col + 7, entry.row, entry.text, kText);
    // Drawn after the text, so that the one letter takes the highlight colour. For "Send Break"
    // the text starts at column 11 and the B lands at 4 + 7 + 6 - 1 = 16.
    e.put(entry.col + 7 + entry.hot - 1, entry.row, std::string(1, entry.text[entry.hot - 1]), kHot);
  }
  e.put(31, 22, "Vortel Version 2.30", kHeading);
  return e;
}

TEST(AltHelp, ScreenLayoutClosingAndCommandKeys) {
  altkeys::VortelHome home;
  std::string keys = altkeys::kStartKeys;
  keys += "{dump before}{F1}{until Vortel Commands}{dump help}";
  // An ordinary key only closes the screen.
  keys += "x{wait 300}{dump closed}";
  // An extended key closes it and is carried out.
  keys += "{F1}{until Vortel Commands}{Alt-E}{until Local Echo On}{dump command}{wait 2700}";
  // Alt-D opens a screen of its own, so this checks that a command can take over the whole display
  // from help. Esc leaves it before the exit keys are sent.
  keys += "{F1}{until Vortel Commands}{Alt-D}{until Dial Screen}{dump dial}{Esc}{wait 500}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump help = home.dump("help");
  ASSERT_TRUE(help.valid());
  Expected expected = expectedHelp();
  for (int row = 1; row <= 25; ++row) {
    std::string want;
    for (const std::string& cell : expected.cells[row - 1]) want += cell;
    EXPECT_EQ(help.text(row), want) << "row " << row;
    // Attributes are compared one cell at a time so that a failure names the exact column and row.
    for (int col = 1; col <= 80; ++col)
      EXPECT_EQ(help.attr(col, row), expected.attrs[row - 1][col - 1]) << "col " << col << " row " << row;
  }

  altkeys::Dump before = home.dump("before"), closed = home.dump("closed");
  ASSERT_TRUE(closed.valid());
  EXPECT_EQ(closed.screen(), before.screen());  // nothing typed reached the modem's echo
  EXPECT_EQ(closed.attrs, before.attrs);

  altkeys::Dump command = home.dump("command");
  ASSERT_TRUE(command.valid());
  // Row 3 is where the help heading stood, so its absence shows that help was closed before the
  // message appeared.
  EXPECT_EQ(command.text(3).find("Vortel Commands"), std::string::npos);
  EXPECT_NE(command.screen().find("Local Echo On"), std::string::npos);

  altkeys::Dump dial = home.dump("dial");
  ASSERT_TRUE(dial.valid());
  // Here the whole screen is searched, since no part of help may remain behind the dial screen.
  EXPECT_EQ(dial.screen().find("Vortel Commands"), std::string::npos);
}

}  // namespace
