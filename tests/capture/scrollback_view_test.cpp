// Alt-K in the running program: text a far end sends is paged through in the viewer with
// Down, Up, End and Home, and written to a file with W; lines are broken at 80 and the
// ring keeps only the newest bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/altkeys_vortel.h"
#include "support/harness_home.h"
#include "support/text_files.h"

namespace {

constexpr int kTextAttr = 0x17;   // the viewer's text window
constexpr int kHelpAttr = 0x03;   // its help lines

// A far end that sends `text` once the user types a key ("g"), then reads until the end.
class FarEnd {
 public:
  // home is held by reference and must outlive this object. The script and its data are on disk
  // before run() starts the program, and the script sends nothing until one byte reaches it.
  FarEnd(altkeys::VortelHome& home, const std::string& text) : home_(home) {
    std::ofstream(home.file("far.bin"), std::ios::binary) << text;
    // head takes exactly one byte, so the text starts only when the test types its key. The
    // closing cat swallows later input and holds the line open until the program ends it.
    std::ofstream(home.file("far.sh")) << "head -c 1 >/dev/null; cat far.bin; exec cat >/dev/null\n";
    home.config().defaultPhoneEntry.baudIndex = 8;  // 115200
  }
  // The start-up and exit keys are added here, so callers pass only the keys between them. Those
  // must end outside the viewer, or the exit keys would go to it.
  int run(const std::string& keys) {
    return home_.run(std::string(harness::kPastStartUp) + keys + harness::kExitAndKeepLine,
                     {"--com1", "exec:sh far.sh"});
  }

 private:
  altkeys::VortelHome& home_;
};

// A screen row as the dump gives it, filled with blanks to 80 columns. The text must be no longer
// than 80, because the subtraction is unsigned and would wrap.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Rows 1..21 of the viewer: expected[i] on row i + 1, blank rows after them.
void expectText(const altkeys::Dump& d, const std::vector<std::string>& expected, const char* when) {
  SCOPED_TRACE(when);
  // An assertion here leaves only this helper; the calling test goes on to its next dump.
  ASSERT_TRUE(d.valid());
  for (int row = 1; row <= 21; ++row) {
    // Rows past the end of expected must be blank, so an empty list checks for an empty window.
    // Entries beyond the 21st would not be compared.
    std::string want = row <= int(expected.size()) ? expected[size_t(row - 1)] : "";
    EXPECT_EQ(d.text(row), padded(want)) << "row " << row;
    EXPECT_EQ(d.attr(1, row), kTextAttr) << "row " << row;
    EXPECT_EQ(d.attr(80, row), kTextAttr) << "row " << row;
  }
}

std::string numbered(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "Line %02d of thirty", n);
  return text;
}

// Lines first..last of the thirty.
std::vector<std::string> lines(int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(numbered(n));
  return out;
}

std::string repeat(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

TEST(ScrollbackView, ThirtyLinesWithDownUpEndAndHome) {
  altkeys::VortelHome home;
  std::string text, file;
  for (int n = 1; n <= 30; ++n) {
    text += "\x1b[1m" + numbered(n) + "\x1b[0m\r\n";  // the sequences are not kept
    // The ring keeps only the CR of each line end, and W writes that CR as CR CR LF. The partial
    // line has no CR and so ends the file without a line end.
    file += numbered(n) + "\r\r\n";
  }
  text += "partial";
  file += "partial";
  FarEnd far(home, text);
  std::string keys = "g{until partial}{wait 200}{dump before}{Alt-K}{until Scroll Back Buffer}{wait 200}{dump open}";
  keys += "{Down}{wait 200}{dump down}" + repeat("{Up}", 20) + "{wait 300}{dump up20}{Up}{wait 200}{dump up21}";
  // End shows 20 lines with row 21 left empty. 19 Downs walk over those lines without changing the
  // picture, and the 20th reaches the partial line.
  keys += "{End}{wait 200}{dump end}" + repeat("{Down}", 19) + "{wait 300}{dump end19}{Down}{wait 200}{dump end20}";
  keys += "{Home}{wait 200}{dump home}";
  keys += "w{until Write ScrollBack Buffer}SB.TXT{Enter}{wait 300}{dump written}{Esc}{wait 200}{dump after}";
  ASSERT_EQ(far.run(keys), 0) << home.diagnostics();

  altkeys::Dump open = home.dump("open");
  expectText(open, lines(1, 21), "opened: lines 1 to 21");
  // The frame fills the row: corner, 56 dashes, the 22-column title and the other corner make 80.
  EXPECT_EQ(open.text(22), "┌" + altkeys::repeated("─", 56) + "┤ Scroll Back Buffer ├┐");
  EXPECT_EQ(open.attr(1, 22), 0x0E);
  EXPECT_EQ(open.text(23, 10, 55), "Use Arrow keys, PgUp, PgDn, Home, or End to move about,");
  EXPECT_EQ(open.text(24, 10, 51), "'W' to write buffer to file, or press <Esc> to Exit");
  EXPECT_EQ(open.attr(10, 23), kHelpAttr);
  EXPECT_EQ(open.attr(10, 24), kHelpAttr);

  expectText(home.dump("down"), lines(2, 22), "Down scrolls line 22 into row 21");
  expectText(home.dump("up20"), lines(2, 22), "Up redraws lines in their own rows");
  expectText(home.dump("up21"), lines(1, 21), "Up at the top row scrolls down");
  expectText(home.dump("end"), lines(11, 30), "End: lines 11 to 30, row 21 empty");
  expectText(home.dump("end19"), lines(11, 30), "Down after End redraws the shown lines");
  std::vector<std::string> withPartial = lines(11, 30);
  withPartial.push_back("partial");
  expectText(home.dump("end20"), withPartial, "Down reaches the text after the last CR");
  expectText(home.dump("home"), lines(1, 21), "Home: lines 1 to 21 again");
  expectText(home.dump("written"), lines(1, 21), "the viewer is back after the prompt");

  EXPECT_EQ(altkeys::readFile(home.file("SB.TXT")), file);
  // Leaving the viewer must put back the terminal screen it covered.
  EXPECT_EQ(home.dump("after").screen(), home.dump("before").screen());
}

TEST(ScrollbackView, EmptyBufferThenLongLineBrokenAt80) {
  altkeys::VortelHome home;
  std::string digits;
  while (digits.size() < 200) digits += "0123456789";
  FarEnd far(home, digits + "\r\nAB\r\nCD");
  // Every movement key, and x, which has no meaning here, is tried on an empty ring. The g is
  // typed only after Esc, so nothing has arrived by then.
  std::string keys = "{Alt-K}{until Scroll Back Buffer}{Down}{Up}{PgDn}{PgUp}{End}{Home}x{wait 300}{dump empty}{Esc}";
  keys += "g{until AB}{until CD}{wait 200}{Alt-K}{until Scroll Back Buffer}{wait 200}{dump long}";
  keys += "W{until Write ScrollBack Buffer}LONG.TXT{Enter}{wait 300}{Esc}";
  ASSERT_EQ(far.run(keys), 0) << home.diagnostics();

  expectText(home.dump("empty"), {}, "an empty buffer");
  // The first line breaks after 79 characters and the next after 80, so the slices start at 0, 79
  // and 159 and the last has 41.
  expectText(home.dump("long"), {digits.substr(0, 79), digits.substr(79, 80), digits.substr(159), "AB", "CD"},
             "200 characters as 79, 80 and 41");
  EXPECT_EQ(altkeys::readFile(home.file("LONG.TXT")),
            digits.substr(0, 79) + "\r\r\n" + digits.substr(79, 80) + "\r\r\n" + digits.substr(159) +
                "\r\r\nAB\r\r\nCD");
}

TEST(ScrollbackView, RingKeepsTheNewestBytesAndWritingAppends) {
  altkeys::VortelHome home;
  std::string text, stored;
  // The newest cell lands a few hundred bytes past the ring's index 0, so that End walks
  // back across the wrap.
  for (int n = 0; stored.size() < 6144 + 300; ++n) {
    std::string line = "ring line " + std::to_string(n) + " with some text to fill it";
    text += line + "\r\n";
    stored += line + "\r";
  }
  FarEnd far(home, text + "THE END\r\n");
  stored += "THE END\r";
  ASSERT_GT(stored.size(), 6143u);
  std::string kept = stored.substr(stored.size() - 6143);
  // The file already has content, which must still stand in front of what W writes.
  std::ofstream(home.file("RING.TXT"), std::ios::binary) << "earlier\r\n";

  std::string keys = "g{until THE END}{wait 200}{Alt-K}{until Scroll Back Buffer}{wait 200}{dump home}";
  keys += "w{until Write ScrollBack Buffer}RING.TXT{Enter}{wait 300}{End}{wait 200}{dump end}{Esc}";
  ASSERT_EQ(far.run(keys), 0) << home.diagnostics();

  std::vector<std::string> first;
  // Each round takes the text up to the next CR and steps past it. kept has far more than 21 CRs,
  // so find succeeds every time.
  for (size_t at = 0; first.size() < 21; at = kept.find('\r', at) + 1) first.push_back(kept.substr(at, kept.find('\r', at) - at));
  expectText(home.dump("home"), first, "the oldest kept bytes start mid-line");
  std::string keptLines = kept;
  std::replace(keptLines.begin(), keptLines.end(), '\r', '\n');
  std::vector<std::string> last = textfiles::lines(keptLines);
  // The text ends in a CR, so End shows the last 20 whole lines, THE END among them, above an
  // empty row 21.
  last.erase(last.begin(), last.end() - 20);
  expectText(home.dump("end"), last, "End walks back across the ring's wrap");
  std::string file = "earlier\r\n";
  for (char c : kept) file += c == '\r' ? std::string("\r\r\n") : std::string(1, c);
  EXPECT_EQ(altkeys::readFile(home.file("RING.TXT")), file);
}

}  // namespace
