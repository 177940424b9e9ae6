// The dial screen: layout, scrolling and paging, and the directory commands driven by
// keys as the user types them.
#include <string>
#include <vector>

#include "common/padded_text.h"
#include "dialer/dial_screen.h"
#include "support/dialer_fixture.h"
#include "ui/window.h"

namespace {

using dialertest::entryNames;
using dialertest::makeEntry;
using dialertest::messages;
using dialertest::screensAtKeys;

constexpr uint8_t kHighlight = 0x0E;  // yellow on black

// Text of list row `row` (1..15): the cells of the list window, trailing blanks cut.
std::string listRow(const uitest::Screen& s, int row) {
  std::string text = s.text(row + 4, 2, 76);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The list row showing the highlight, 0 when none.
int highlightedRow(const uitest::Screen& s) {
  for (int row = 1; row <= 15; ++row)
    if (s.attr(9, row + 4) == kHighlight) return row;
  return 0;
}

// A list row as drawn: ordinal, mark, name, number and date in their columns.
std::string line(int ordinal, const std::string& name, const std::string& number,
                 const std::string& date = "00/00/00", bool marked = false) {
  char text[100];
  std::snprintf(text, sizeof text, " %3d %s %-25s   %-25s   %s", ordinal, marked ? "»" : " ", name.c_str(),
                number.c_str(), date.c_str());
  return text;
}

std::string entryName(int i) { return "Entry " + std::string(i < 10 ? "0" : "") + std::to_string(i); }

class DialScreenTest : public dialertest::DialerTest {
 protected:
  void fill(int n) {
    std::vector<DirectoryEntry> entries;
    for (int i = 1; i <= n; ++i) entries.push_back(makeEntry(entryName(i), "555-01" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    dialertest::fillDirectory(entries);
  }
  void run(const std::string& keys) {
    dialertest::setKeys(keys);
    uint8_t echo = 0;
    showDialScreen(config_, echo);
    EXPECT_TRUE(dialertest::keysUsed());
    EXPECT_EQ(dialertest::keysPastEnd(), 0);
    EXPECT_EQ(topWindow(), nullptr);
  }
};

TEST_F(DialScreenTest, Layout) {
  fill(2);
  setPaddedText(reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->lastCallDate, "94/03/05");
  reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.tail->data)->marked = 1;
  run("{Esc}");
  const uitest::Screen& s = screensAtKeys()[0];
  EXPECT_EQ(s.text(1, 60, 21), "────┤ Dial Screen ├┐ ");
  EXPECT_EQ(s.text(3, 5, 1) + s.text(3, 9, 4) + s.text(3, 38, 12) + s.text(3, 65, 9), "#NamePhone NumberLast Call");
  EXPECT_EQ(listRow(s, 1), line(1, "Entry 01", "555-0101", "03/05/94"));
  EXPECT_EQ(listRow(s, 2), line(2, "Entry 02", "555-0102", "00/00/00", true));
  EXPECT_EQ(s.text(20, 1, 3) + s.text(20, 78, 2), "├───┤");
  EXPECT_EQ(s.text(22, 7, 67), "Add   Edit   DeleTe   Call   Info   Manual   (Un)MarK   Find   Load");
  EXPECT_EQ(s.text(23, 29, 19), "Sort   MoVe   Print");
  EXPECT_EQ(s.attr(5, 3), 0x1C);   // "#" in light red on blue
  EXPECT_EQ(s.attr(24, 22), 0x1C); // hot letter T of DeleTe
  EXPECT_EQ(s.attr(25, 22), 0x17);
  EXPECT_EQ(s.attr(59, 22), 0x1C); // K of (Un)MarK
  EXPECT_EQ(s.attr(38, 23), 0x1C); // V of MoVe
  EXPECT_EQ(highlightedRow(s), 1);
  EXPECT_EQ(s.attr(7, 6), 0x1C);   // the mark of entry 2
}

TEST_F(DialScreenTest, ScrollingAndPaging) {
  fill(20);
  std::string keys;
  for (int i = 0; i < 15; ++i) keys += "{Down}";  // the 15th scrolls
  for (int i = 0; i < 15; ++i) keys += "{Up}";    // the 15th scrolls back
  run(keys + "{PgDn}{PgDn}{PgUp}{PgUp}{End}{Home}{Esc}");
  const auto& at = screensAtKeys();
  EXPECT_EQ(highlightedRow(at[14]), 15);
  EXPECT_EQ(listRow(at[14], 15), line(15, "Entry 15", "555-0115"));
  // Down on row 15: the list moves up one line, the highlight stays on row 15.
  EXPECT_EQ(highlightedRow(at[15]), 15);
  EXPECT_EQ(listRow(at[15], 1), line(2, "Entry 02", "555-0102"));
  EXPECT_EQ(listRow(at[15], 15), line(16, "Entry 16", "555-0116"));
  EXPECT_EQ(listRow(at[15], 14), line(15, "Entry 15", "555-0115"));
  // Up on row 1: a line opens at the top.
  EXPECT_EQ(highlightedRow(at[29]), 1);
  EXPECT_EQ(listRow(at[29], 1), line(2, "Entry 02", "555-0102"));
  EXPECT_EQ(listRow(at[30], 1), line(1, "Entry 01", "555-0101"));
  EXPECT_EQ(listRow(at[30], 15), line(15, "Entry 15", "555-0115"));
  EXPECT_EQ(highlightedRow(at[30]), 1);
  // PgDn: the entry below the page goes to the top; on a part page the last entry does.
  EXPECT_EQ(listRow(at[31], 1), line(16, "Entry 16", "555-0116"));
  EXPECT_EQ(listRow(at[31], 5), line(20, "Entry 20", "555-0120"));
  EXPECT_EQ(listRow(at[31], 6), "");
  EXPECT_EQ(listRow(at[32], 1), line(20, "Entry 20", "555-0120"));
  EXPECT_EQ(listRow(at[32], 2), "");
  // PgUp moves back 14 entries, then to the first.
  EXPECT_EQ(listRow(at[33], 1), line(6, "Entry 06", "555-0106"));
  EXPECT_EQ(highlightedRow(at[33]), 1);
  EXPECT_EQ(listRow(at[34], 1), line(1, "Entry 01", "555-0101"));
  EXPECT_EQ(listRow(at[35], 1), line(20, "Entry 20", "555-0120"));
  EXPECT_EQ(listRow(at[36], 1), line(1, "Entry 01", "555-0101"));
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 1);
}

TEST_F(DialScreenTest, FindIgnoresCaseAndSearchesNameAndNumber) {
  dialertest::fillDirectory({makeEntry("alpha bbs", "555-1000"), makeEntry("Beta Board", "555-2000"),
                             makeEntry("gamma", "777-2000")});
  struct Case {
    const char* keys;
    int selected;
    std::vector<std::string> messages;
  } cases[] = {
      {"FBOARD{Enter}N{Esc}", 2, {"Continue search?"}},
      {"F7-2{Enter}N{Esc}", 3, {"Continue search?"}},
      // Both matches shown, none taken.
      {"F2000{Enter}YY{Esc}", 3, {"Continue search?", "2000 was not found"}},
      {"Fzzz{Enter}{Esc}", 1, {"ZZZ was not found"}},
      {"F   {Enter}N{Esc}", 1, {"Continue search?"}},  // blanks match the first entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    phoneDirectory().topOfPage = phoneDirectory().selectedNode = phoneDirectory().entries.head;
    phoneDirectory().selectedOrdinal = 1;
    dialertest::watchMessages();
    run(c.keys);
    EXPECT_EQ(phoneDirectory().selectedOrdinal, c.selected);
    EXPECT_EQ(phoneDirectory().topOfPage->ordinal, c.selected);
    EXPECT_EQ(phoneDirectory().entries.current, phoneDirectory().selectedNode);
    EXPECT_EQ(messages(), c.messages);
  }
}

TEST_F(DialScreenTest, MoveSortMarkAndDelete) {
  fill(6);
  // MoVe entry 2 to position 5: the first Down both ends the help and moves.
  run("{Down}V{Down}{Down}{Down}{Enter}{Esc}");
  EXPECT_EQ(entryNames(), "Entry 01,Entry 03,Entry 04,Entry 05,Entry 02,Entry 06");
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 5);
  EXPECT_EQ(phoneDirectory().changed, 1);

  // Sort by name, ascending, whatever the case of the letters.
  setPaddedText(reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->name, "entry 04");
  run("SBA{Esc}");
  EXPECT_EQ(entryNames(), "Entry 02,Entry 03,entry 04,Entry 04,Entry 05,Entry 06");
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 1);
  run("SPD{Esc}");  // by number, descending
  EXPECT_EQ(entryNames(), "Entry 06,Entry 05,Entry 04,Entry 03,Entry 02,entry 04");
  run("S{Esc}{Esc}");
  EXPECT_EQ(entryNames(), "Entry 06,Entry 05,Entry 04,Entry 03,Entry 02,entry 04");

  // Marks: two marked, one unmarked.
  phoneDirectory().changed = 0;
  run(" {Down}K{Up} {Esc}");
  EXPECT_EQ(phoneDirectory().markedCount, 1);
  EXPECT_EQ(reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->next->data)->marked, 1);
  EXPECT_EQ(phoneDirectory().changed, 0);
  phoneDirectory().markedCount = 0;
  run("{Down} {Esc}");
  EXPECT_EQ(phoneDirectory().markedCount, 0);

  // Deleting the last entry of the page keeps the page full from the top.
  run("{End}TY{Esc}");
  EXPECT_EQ(entryNames(), "Entry 06,Entry 05,Entry 04,Entry 03,Entry 02");
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 5);
  run("{Home}{Del}N{Esc}");
  EXPECT_EQ(count(phoneDirectory().entries), 5);
}

TEST_F(DialScreenTest, DeletingTheOnlyEntryLeavesATemplate) {
  fill(1);
  run("TY{Esc}");
  EXPECT_EQ(count(phoneDirectory().entries), 1);
  EXPECT_EQ(entryNames(), "");
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 1);
  EXPECT_EQ(phoneDirectory().topOfPage, phoneDirectory().entries.head);
  run("{Ins}{Esc}");
  EXPECT_EQ(count(phoneDirectory().entries), 2);
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 2);
}

TEST_F(DialScreenTest, EditSavesTheFileAndTheActiveEntry) {
  fill(2);
  phoneDirectory().activeEntry = *reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data);
  // Item 1: a new name; item 3: 9600 bit/s; Esc, then Yes to saving.
  run("E{Enter}{Ctrl-Y}My BBS{Enter}{Down}{Enter}9{Esc}Y{Esc}");
  const DirectoryEntry& e = *reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data);
  EXPECT_STREQ(e.name, "My BBS                   ");
  EXPECT_EQ(e.baudIndex, 4);
  EXPECT_STREQ(phoneDirectory().activeEntry.name, e.name);
  std::string file = dostest::readHostFile(host("VORTEL.PHN"));
  ASSERT_EQ(file.size(), 2u * 174);
  EXPECT_EQ(file.substr(0, 174), dialertest::recordBytes(e));
  // Info, then E edits; answering No keeps the entry.
  run("IE{Enter}{Ctrl-Y}Other{Enter}{Esc}N{Esc}");
  EXPECT_STREQ(e.name, "My BBS                   ");
}

TEST_F(DialScreenTest, LoadSavesFirstAndFallsBackOnABadFile) {
  fill(1);
  make("OTHER.PHN", dialertest::recordBytes(makeEntry("Other 1")) + dialertest::recordBytes(makeEntry("Other 2")));
  std::string bad = dialertest::recordBytes(makeEntry("Bad"));
  bad[0] = 5;
  make("BAD.PHN", bad);
  run("L{Ctrl-Y}t:\\other.phn{Enter}{Esc}");
  EXPECT_EQ(entryNames(), "Other 1,Other 2");
  EXPECT_STREQ(config_.phoneFilePath, "T:\\OTHER.PHN                            ");
  EXPECT_EQ(dostest::readHostFile(host("VORTEL.PHN")), dialertest::recordBytes(makeEntry("Entry 01", "555-0101")));

  dialertest::watchMessages();
  run("L{Ctrl-Y}T:\\BAD.PHN{Enter}{Esc}");
  EXPECT_EQ(messages(), (std::vector<std::string>{"Bad Dialing List format!", "Loading most recent Dialing List"}));
  EXPECT_EQ(entryNames(), "Other 1,Other 2");
  EXPECT_STREQ(config_.phoneFilePath, "T:\\OTHER.PHN                            ");
}

TEST_F(DialScreenTest, PrintSixtyEntriesMakesTwoPages) {
  fill(60);
  setPaddedText(reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->lastCallDate, "94/03/05");
  dialertest::watchMessages();
  run("P{Ctrl-Y}T:\\LIST.TXT{Enter}{hold}{Esc}");
  EXPECT_EQ(dostest::readHostFile(host("LIST.TXT")),
            dostest::readHostFile(std::string(VORTEL_TEST_DATA) + "/dialer/print60.txt"));
  EXPECT_EQ(messages(), (std::vector<std::string>{"Printing Phone List...  Press <Esc> to Quit", "Printing Complete"}));
  // An existing file is only overwritten when the user agrees.
  make("LIST.TXT", "keep");
  run("P{Enter}N{hold}{Esc}");
  EXPECT_EQ(dostest::readHostFile(host("LIST.TXT")), "keep");
}

}  // namespace
