// Terminal type 5 on a bare screen: what the host's sequences leave in video memory,
// what goes back to the host, what is passed on, and the keys.
#include "terminal/unix_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminal_harness.h"
#include "pc/video.h"
#include "ui/window.h"

using namespace terminal_test;

namespace {

const std::string kDots = dots(80);

// The bytes as one run, as the terminal loop hands them over; what is passed on.
std::string feedHost(const std::string& bytes) {
  std::vector<uint8_t> passed(bytes.size());
  unixHostReceiveRun(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), passed.data());
  std::string text;
  for (uint8_t ch : passed)
    if (ch != 0) text += static_cast<char>(ch);
  return text;
}

// Rows 1..5 of the screen numbered "1".."5" at column 1.
const std::string kClear = "\x1b[2J\x1b[H";
const std::string kNumbered = kClear + "1\r\n2\r\n3\r\n4\r\n5";

struct HostCase {
  const char* name;
  std::string in;
  int column, row;  // the cursor afterwards
  std::vector<CellCheck> cells;
  std::string sent = "";
};

void expectHostCase(const HostCase& c) {
  SCOPED_TRACE(c.name);
  setUpScreen();
  feedHost(c.in);
  EXPECT_EQ(cursorX(), c.column);
  EXPECT_EQ(cursorY(), c.row);
  for (const CellCheck& cell : c.cells) {
    EXPECT_EQ(rowText(cell.row, cell.column, static_cast<int>(cell.text.size())), cell.text)
        << "row " << cell.row << " column " << cell.column;
    if (cell.attr < 0) continue;
    for (int i = 0; i < static_cast<int>(cell.text.size()); ++i)
      EXPECT_EQ(cellAttr(cell.column + i, cell.row), cell.attr) << "column " << cell.column + i;
  }
  EXPECT_EQ(sent(), c.sent);
  tearDownScreen();
}

const HostCase kScreenCases[] = {
    // Only the cells the host wrote are drawn; the rest of video memory is untouched.
    {"text", "ab", 3, 1, {{1, 1, "ab" + dots(78), -1}, {1, 1, "ab", 0x07}, {1, 2, kDots}}},
    {"scroll region scrolls only its rows", kNumbered + "\x1b[2;4r\x1b[4;1H\n", 1, 4,
     {{1, 1, "1"}, {1, 2, "3"}, {1, 3, "4"}, {1, 4, " "}, {1, 5, "5"}}},
    {"reverse index at the region's top scrolls it down", kNumbered + "\x1b[2;4r\x1b[2;1H\x1bM", 1, 2,
     {{1, 1, "1"}, {1, 2, " "}, {1, 3, "2"}, {1, 4, "3"}, {1, 5, "5"}}},
    {"line feed at the bottom scrolls the screen", "top\x1b[25;1Hlast\n", 5, 25,
     {{1, 1, "...."}, {1, 24, "last"}, {1, 25, std::string(80, ' ')}}},
    {"insert line", kNumbered + "\x1b[2;1H\x1b[L", 1, 2, {{1, 2, " "}, {1, 3, "2"}, {1, 6, "5"}}},
    {"delete lines", kNumbered + "\x1b[2;1H\x1b[2M", 1, 2, {{1, 1, "1"}, {1, 2, "4"}, {1, 3, "5"}, {1, 4, " "}, {1, 25, " "}}},
    {"insert characters", kClear + "abcdef\x1b[1;3H\x1b[2@", 3, 1, {{1, 1, "ab  cdef"}}},
    {"delete characters", kClear + "abcdef\x1b[1;2H\x1b[2P", 2, 1, {{1, 1, "adef  "}}},
    {"erase characters", kClear + "abcdef\x1b[1;2H\x1b[3X", 2, 1, {{1, 1, "a   ef"}}},
    {"erase below", kNumbered + "\x1b[2;1H\x1b[J", 1, 2, {{1, 1, "1"}, {1, 2, " "}, {1, 5, " "}}},
    {"selective erase spares protected cells, and a scroll moves them", "P\x1b[1\"qQ\x1b[0\"qx\x1b[?2K\x1bM\x1b[2;1H\x1b[?2K",
     1, 2, {{1, 1, std::string(80, ' ')}, {1, 2, " Q   "}}},
    {"erase line start", kClear + "abcdef\x1b[1;3H\x1b[1K", 3, 1, {{1, 1, "   def"}}},
    {"pending wrap: the last column holds the cursor", "\x1b[1;79Hxy", 80, 1, {{79, 1, "xy"}, {1, 2, "."}}},
    {"pending wrap: the next character wraps", "\x1b[1;79Hxyz", 2, 2, {{79, 1, "xy"}, {1, 2, "z"}}},
    {"pending wrap: CR cancels it", "\x1b[1;79Hxy\rz", 2, 1, {{1, 1, "z"}, {79, 1, "xy"}, {1, 2, "."}}},
    // A VT-100 steps back from the last column itself.
    {"pending wrap: a backspace steps back from the last column", "\x1b[1;80HX\b b", 80, 1, {{78, 1, ". b"}, {1, 2, "."}}},
    {"line feed at the region's bottom in origin mode scrolls the region", kNumbered + "\x1b[3;5r\x1b[?6h\x1b[3;1HA\n", 2, 5,
     {{1, 1, "1"}, {1, 2, "2"}, {1, 3, "4"}, {1, 4, "A"}, {1, 5, " "}}},
    {"autowrap off overwrites the last column", "\x1b[?7l\x1b[1;79Hxyz", 80, 1, {{79, 1, "xz"}, {1, 2, "."}}},
    {"origin mode addresses within the region", "\x1b[5;10r\x1b[?6h\x1b[1;1HO\x1b[20;1HB", 2, 10,
     {{1, 5, "O"}, {1, 10, "B"}}},
    {"tab stops every eight columns", "\tx\tx", 18, 1, {{9, 1, "x"}, {17, 1, "x"}}},
    {"tab stops cleared and set", "\x1b[3g\x1b[1;5H\x1bH\r\tx\ty", 80, 1, {{5, 1, "x"}, {80, 1, "y"}}},
    {"save and restore the cursor", "\x1b[3;4H\x1b" "7\x1b[10;10H\x1b" "8x\x1b[5;6H\x1b[s\x1b[1;1H\x1b[uy", 7, 5,
     {{4, 3, "x"}, {6, 5, "y"}}},
    {"DEC special graphics to box characters", "\x1b(0lqkxmj\x1b(B", 7, 1, {{1, 1, "\xDA\xC4\xBF\xB3\xC0\xD9"}}},
    {"DEC graphics: tee, cross, shade, diamond, degree, bullet, less and greater or equal", "\x1b(0tuvwna`f~yz\x1b(B", 12, 1,
     {{1, 1, "\xC3\xB4\xC1\xC2\xC5\xB1\x04\xF8\xFA\xF3\xF2"}}},
    {"G1 shifted in and out", "\x1b)0\x0eq\x0fq", 3, 1, {{1, 1, "\xC4q"}}},
    {"DEC graphics 5Fh is a blank", "\x1b(0_\x1b(B_", 3, 1, {{1, 1, "\xFF_"}}},
    // Saving the cursor keeps the designations and the shift; restoring sets them again
    // (and puts the cursor back on the first q).
    {"Esc 7 and Esc 8 keep the character sets", "\x1b(0\x1b" "7\x1b(Bq\x1b" "8q", 2, 1, {{1, 1, "\xC4."}}},
    {"Esc 7 and Esc 8 keep the shift", "\x1b)0\x0e\x1b" "7\x0fq\x1b" "8q", 2, 1, {{1, 1, "\xC4."}}},
    {"CSI s and CSI u keep the character sets", "\x1b(0\x1b[s\x1b(Bq\x1b[uq", 2, 1, {{1, 1, "\xC4."}}},
    {"the alternate screen 1049 keeps them too", "\x1b(0\x1b[?1049h\x1b(B\x1b[?1049lq", 2, 1, {{1, 1, "\xC4"}}},
    {"restoring with nothing saved gives ASCII", "\x1b(0\x1b" "8q", 2, 1, {{1, 1, "q"}}},
    {"a reset forgets the saved sets", "\x1b(0\x1b" "7\x1b" "c\x1b" "8q", 2, 1, {{1, 1, "q"}}},
    // A soft reset (DECSTR) designates ASCII again, and the 5Fh blank follows it.
    {"a soft reset ends DEC graphics", "\x1b(0q\x1b[!pq_", 4, 1, {{1, 1, "\xC4q_"}}},
    // The text after a non-ASCII character stays in the set shifted in.
    {"DEC graphics after a UTF-8 character", "\x1b(0\xc3\xa9q_", 4, 1, {{1, 1, "\x82\xC4\xFF"}}},
    {"UTF-8 with a CP437 glyph", "\xc3\xa9\xe2\x86\x92\xe2\x95\x94", 4, 1, {{1, 1, "\x82\x1a\xC9"}}},
    {"UTF-8 look-alikes", "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x94\x8f\xe2\x94\x81\xe2\x94\x93", 8, 1,
     {{1, 1, "\"q\" \xDA\xC4\xBF"}}},
    {"UTF-8 without a glyph shows the replacement", "\xe2\x88\x80!", 3, 1, {{1, 1, "\xFE!"}}},
    {"a wide character takes two cells", "\xe4\xb8\xad!", 4, 1, {{1, 1, "\xFE !"}}},
    {"invalid UTF-8 bytes show the replacement", "a\xff" "b\xc3" "c", 6, 1, {{1, 1, "a\xFE" "b\xFE" "c."}}},
    {"overlong forms and surrogates are replaced, C1 controls dropped",
     "\xe0\x80\xaf" "A\xed\xa0\x80" "B\xc2\x9b" "x", 6, 1, {{1, 1, "\xFE" "A\xFE" "Bx."}}},
    {"repeat the last character", "x\x1b[3b\xc3\xa9\x1b[b", 7, 1, {{1, 1, "xxxx\x82\x82"}}},
    {"repeat with nothing shown yet repeats a blank", "\x1b[5b", 6, 1, {{1, 1, "     ."}}},
    // Cut off after 15 separators; what follows shows as text.
    {"a sequence with too many parameters is cut off", "\x1b[" + std::string(20, ':') + "mZ", 9, 1,
     {{1, 1, "::::::mZ."}}},
    {"a change of width clears, homes and resets the margins",
     kNumbered + "\x1b[2;4r\x1b[5;5H\x1b[?3lh\x1b[?6h\x1b[25;1Hy", 2, 25, {{1, 1, "h  "}, {1, 5, " "}, {1, 25, "y"}}},
    {"double-width lines stay single width", "\x1b#6ab\x1b#3c", 4, 1, {{1, 1, "abc."}}},
    {"bracketed paste is taken and ignored", "\x1b[?2004hp\x1b[?2004l", 2, 1, {{1, 1, "p."}}},
    {"the alternate screen comes and goes", "main\x1b[?1049h\x1b[2Jalt\x1b[?1049l", 5, 1, {{1, 1, "main "}}},
    // As tmux and xterm: 47 and 1047 leave the cursor where the alternate screen had it,
    // 1049 puts back the cursor saved on the way in; the alternate screen starts blank.
    {"alternate screen 47", kClear + "main\x1b[5;10H\x1b[?47h\x1b[1;1Hz\x1b[10;20Hx\x1b[?47lZ", 22, 10,
     {{1, 1, "main"}, {10, 5, " "}, {20, 10, " Z"}}},
    {"alternate screen 1047", kClear + "main\x1b[5;10H\x1b[?1047hALT\x1b[10;20Hx\x1b[?1047lZ", 22, 10,
     {{1, 1, "main"}, {10, 5, "   "}, {20, 10, " Z"}}},
    {"alternate screen 1049", kClear + "main\x1b[5;10H\x1b[?1049hALT\x1b[10;20Hx\x1b[?1049lZ", 11, 5,
     {{1, 1, "main"}, {10, 5, "Z  "}, {20, 10, "  "}}},
    {"a reset leaves the alternate screen", "\x1b[?1049h\x1b" "cmain\x1b[?1049hALT\x1b[?1049l", 5, 1, {{1, 1, "main "}}},
    {"the alternate screen starts blank", "main\x1b[?1049h\x1b[1;3Hx", 4, 1, {{1, 1, "  x "}}},
};

TEST(UnixHost, ScreenSequences) {
  for (const HostCase& c : kScreenCases) expectHostCase(c);
}

const HostCase kRenditionCases[] = {
    {"default colours", "x", 2, 1, {{1, 1, "x", 0x07}}},
    {"red", "\x1b[31mx", 2, 1, {{1, 1, "x", 0x04}}},
    {"bold blue on yellow", "\x1b[1;34;43mx", 2, 1, {{1, 1, "x", 0x69}}},
    {"bright colours 90-107", "\x1b[92;101mx", 2, 1, {{1, 1, "x", 0x4A}}},
    {"reverse", "\x1b[7mx", 2, 1, {{1, 1, "x", 0x70}}},
    {"bold reverse", "\x1b[1;7mx", 2, 1, {{1, 1, "x", 0x70}}},
    {"blink", "\x1b[5mx", 2, 1, {{1, 1, "x", 0x87}}},
    {"underline as blue", "\x1b[4mx\x1b[1mx\x1b[44mx", 4, 1, {{1, 1, "x", 0x01}, {2, 1, "x", 0x09}, {3, 1, "x", 0x1F}}},
    {"reset", "\x1b[1;31;44m\x1b[0mx", 2, 1, {{1, 1, "x", 0x07}}},
    {"256 colours: the sixteen", "\x1b[38;5;9;48;5;4mx", 2, 1, {{1, 1, "x", 0x1C}}},
    {"256 colours: cube and greys", "\x1b[38;5;196mx\x1b[38;5;21mx\x1b[38;5;255mx\x1b[38;5;232mx", 5, 1,
     {{1, 1, "x", 0x0C}, {2, 1, "x", 0x01}, {3, 1, "x", 0x07}, {4, 1, "x", 0x00}}},
    {"true colour", "\x1b[38;2;250;250;250;48;2;0;0;200mx\x1b[38;2;10;200;200mx", 3, 1,
     {{1, 1, "x", 0x1F}, {2, 1, "x", 0x13}}},
    {"erase takes the background", "\x1b[44m\x1b[2K", 1, 1, {{1, 1, std::string(80, ' '), 0x17}}},
    {"reverse screen", "x\x1b[?5h", 2, 1, {{1, 1, "x", 0x70}, {2, 1, " ", 0x70}}},
    {"a reset ends the reverse screen", "\x1b[?5h\x1b" "cx", 2, 1, {{1, 1, "x", 0x07}, {2, 1, " ", 0x07}}},
};

TEST(UnixHost, Renditions) {
  for (const HostCase& c : kRenditionCases) expectHostCase(c);
}

const HostCase kReplyCases[] = {
    {"cursor position report", "\x1b[3;12H\x1b[6n", 12, 3, {}, "\x1b[3;12R"},
    {"device attributes", "\x1b[c", 1, 1, {}, "\x1b[?1;2c"},
    {"identify (Esc Z)", "\x1bZ", 1, 1, {}, "\x1b[?1;2c"},
    {"status report", "\x1b[5n", 1, 1, {}, "\x1b[0n"},
};

TEST(UnixHost, Replies) {
  for (const HostCase& c : kReplyCases) expectHostCase(c);
}

// What the scrollback, the script and the download detector see: the text, without the
// sequences around it.
TEST(UnixHost, PassesOnTextOutsideSequences) {
  struct Case {
    std::string in, passed;
  };
  const Case cases[] = {
      {"\x1b[1;31mhi\x1b[0m\r\n", "hi\r\n"},
      {"\x1b]0;a title\x07ok\x1b]2;t\x1b\\!", "ok!"},
      {"\x1bP1$r0m\x1b\\x", "x"},
      {"\x1b(0q\x1b(B\x1b#8\x1b=", "q"},
      {"\x1b[3\x18z\x07\x1b\x1b[Az", "zz"},
      {"rz\r**\x18" "B00", "rz\r**\x18" "B00"},
      {"\xc3\xa9", "\xc3\xa9"},
  };
  for (const Case& c : cases) {
    setUpScreen();
    EXPECT_EQ(feedHost(c.in), c.passed);
    tearDownScreen();
  }
}

// The xterm keys with their modifiers, in normal mode and with the application cursor and
// keypad modes the host set.
TEST(UnixHost, Keys) {
  struct Case {
    int scan;
    std::string normal, application;
  };
  const Case cases[] = {
      {0x48, "\x1b[A", "\x1bOA"},         {0x50, "\x1b[B", "\x1bOB"},
      {0x4D, "\x1b[C", "\x1bOC"},         {0x4B, "\x1b[D", "\x1bOD"},
      {0x47, "\x1b[H", "\x1bOH"},         {0x4F, "\x1b[F", "\x1bOF"},
      {0x52, "\x1b[2~", "\x1b[2~"},       {0x53, "\x1b[3~", "\x1b[3~"},
      {0x74, "\x1b[1;5C", "\x1b[1;5C"},   {0x8D, "\x1b[1;5A", "\x1b[1;5A"},
      {0x98, "\x1b[1;3A", "\x1b[1;3A"},   {0x9F, "\x1b[1;3F", "\x1b[1;3F"},
      {0x84, "\x1b[5;5~", "\x1b[5;5~"},   {0xA1, "\x1b[6;3~", "\x1b[6;3~"},
      {0x0F, "\x1b[Z", "\x1b[Z"},         {0x3F, "\x1b[15~", "\x1b[15~"},
      {0x44, "\x1b[21~", "\x1b[21~"},     {0x85, "\x1b[23~", "\x1b[23~"},
      {0x54, "\x1b[1;2P", "\x1b[1;2P"},   {0x5E, "\x1b[1;5P", "\x1b[1;5P"},
      {0x71, "\x1b[21;3~", "\x1b[21;3~"}, {0x8A, "\x1b[24;5~", "\x1b[24;5~"},
      {0x78, "\x1b" "1", "\x1b" "1"},     {0x83, "\x1b=", "\x1b="},
      {0x34, "\x1b.", "\x1b."},           {0x0E, "\x1b\x7f", "\x1b\x7f"},
      {0x02, "", ""},                     {0xFF, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan);
    setUpScreen();
    unixHostKey(static_cast<uint8_t>(c.scan));
    EXPECT_EQ(sent(), c.normal);
    feedHost("\x1b[?1h\x1b=");
    clearSent();
    unixHostKey(static_cast<uint8_t>(c.scan));
    EXPECT_EQ(sent(), c.application);
    tearDownScreen();
  }
}

// The program's own output (local echo, the entry's translations) lands in the
// emulation's screen; an echoed Esc starts no sequence.
TEST(UnixHost, ShownTextMovesTheHostsCursor) {
  setUpScreen();
  for (char ch : std::string("ab\x1b\r\nc")) unixHostShow(ch);
  feedHost("[31mx");
  EXPECT_EQ(rowText(1, 1, 3), "ab.");
  EXPECT_EQ(rowText(2, 1, 7), "c[31mx.");
  EXPECT_EQ(cursorX(), 7);
  tearDownScreen();
}

// Alt-C: the screen and the cursor start again; the modes the host set stay.
TEST(UnixHost, ClearingKeepsTheModes) {
  setUpScreen();
  feedHost("\x1b[?1h\x1b[5;5Hx\x1b[31");  // a sequence left unfinished
  clearUnixHostScreen();
  EXPECT_EQ(rowText(5, 1, 80), std::string(80, ' '));
  EXPECT_EQ(cursorX(), 1);
  EXPECT_EQ(cursorY(), 1);
  feedHost("y");
  EXPECT_EQ(cellAttr(1, 1), 0x07);
  unixHostKey(0x48);
  EXPECT_EQ(sent(), "\x1bOA");
  tearDownScreen();
}

// A popup that saves and restores the cells over the screen finds it as it was; the
// screen drawn again from the emulation is the same.
TEST(UnixHost, RedrawShowsTheSameScreen) {
  setUpScreen();
  feedHost("\x1b[2J\x1b[1;33;44mcolour\x1b[0m\r\n\x1b(0lqk\x1b(B\xc3\xa9");
  const uint8_t* video = pc::videoMemory();
  std::vector<uint8_t> before(video, video + pc::kVideoBytes);
  redrawUnixHostScreen();
  EXPECT_EQ(std::vector<uint8_t>(video, video + pc::kVideoBytes), before);
  tearDownScreen();
}

}  // namespace
