/*
 * Feeds bytes to a terminal emulation's receive function and checks what they did to the screen,
 * the cursor, the attribute and the replies. setUpScreen puts the machine into a known state and
 * directs replies and tones into globals; feed then runs the bytes, and the accessors read the
 * results from video memory and those globals. expectReceiveCase does the whole round for one
 * table entry, tear-down included. Results must be read before the next setUpScreen, which clears
 * them.
 */
#include "terminal_harness.h"

#include <gtest/gtest.h>

#include "pc/backend/clock.h"
#include "pc/backend/speaker.h"
#include "pc/video.h"
#include "terminal/emulation.h"
#include "terminal/remote_output.h"
#include "services/sound.h"
#include "ui/window.h"

namespace terminal_test {
namespace {

// Both strings grow together, one letter in g_via for each byte in g_sent: 'b' for the byte sink,
// 's' for the text sink. A byte "X" followed by the text "ab" leaves "Xab" and "bss".
std::string g_sent, g_via;
std::vector<unsigned> g_tones;

void captureByte(uint8_t byte) {
  g_sent += static_cast<char>(byte);
  g_via += 'b';
}

void captureText(const char* text) {
  for (; *text; ++text) {
    g_sent += *text;
    g_via += 's';
  }
}

void recordTone(unsigned hz) { g_tones.push_back(hz); }

// Column and row count from 1. On 80 columns, column 5 of row 2 is at byte (80 + 4) * 2 = 168,
// with its attribute in the byte after.
const uint8_t* cell(int column, int row) {
  return pc::videoMemory() + ((row - 1) * pc::kTextColumns + (column - 1)) * 2;
}

}  // namespace

void setUpScreen() {
  pc::useVirtualClock(pc::DateTime{2024, 1, 1, 12, 0, 0, 0, 1});
  pc::installSpeaker();
  pc::setToneListener(recordTone);
  pc::setVideoMode(3);
  resetTextState();
  setDirectVideo(true);
  setTextAttribute(0x07);
  uint8_t* memory = pc::videoMemory();
  // Dots rather than blanks, so that a cell the emulation cleared or wrote a space to can be told
  // from one it left alone.
  for (int i = 0; i < pc::kTextColumns * pc::kTextRows; ++i) {
    memory[i * 2] = '.';
    memory[i * 2 + 1] = 0x07;
  }
  gotoXY(1, 1);
  resetEmulations();
  resetBell();
  setRemoteSinks(captureByte, captureText);
  // Cleared last, so that nothing recorded during the resets above is counted as the test's own
  // output.
  clearSent();
  g_tones.clear();
}

void tearDownScreen() {
  setRemoteSinks(nullptr, nullptr);
  pc::setToneListener(nullptr);
  pc::useRealClock();
}

const std::string& sent() { return g_sent; }
const std::string& sentVia() { return g_via; }
void clearSent() {
  g_sent.clear();
  g_via.clear();
}

const std::vector<unsigned>& tones() { return g_tones; }

char cellChar(int column, int row) { return static_cast<char>(cell(column, row)[0]); }
uint8_t cellAttr(int column, int row) { return cell(column, row)[1]; }

// Stops at the right edge, so the text can be shorter than count: five cells from column 79 of 80
// give two characters. An expected text that runs over the edge therefore does not match.
std::string rowText(int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count && c <= pc::kTextColumns; ++c) text += cellChar(c, row);
  return text;
}

// The receive function returns the byte to pass on, or 0 for none, so a NUL that was passed on
// would not show in the result.
std::string feed(Receive receive, const std::string& bytes) {
  std::string passed;
  for (char byte : bytes)
    if (uint8_t out = receive(static_cast<uint8_t>(byte))) passed += static_cast<char>(out);
  return passed;
}

// The checks are EXPECT, so one case shows all its mismatches and a failed check does not keep
// tearDownScreen from running.
void expectReceiveCase(Receive receive, const ReceiveCase& c) {
  SCOPED_TRACE(c.name);
  setUpScreen();
  gotoXY(c.startColumn, c.startRow);
  setTextAttribute(c.startAttr);
  EXPECT_EQ(feed(receive, c.in), c.passed);
  EXPECT_EQ(cursorX(), c.column);
  EXPECT_EQ(cursorY(), c.row);
  EXPECT_EQ(currentAttr(), c.attr);
  EXPECT_EQ(sent(), c.sent);
  for (const CellCheck& check : c.cells) {
    int count = static_cast<int>(check.text.size());
    EXPECT_EQ(rowText(check.row, check.column, count), check.text)
        << "row " << check.row << " from column " << check.column;
    // A negative attribute means that only the text of these cells is checked.
    if (check.attr < 0) continue;
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(cellAttr(check.column + i, check.row), check.attr)
          << "attribute at (" << check.column + i << ", " << check.row << ")";
  }
  tearDownScreen();
}

std::string dots(int n) { return std::string(n, '.'); }
std::string blanks(int n) { return std::string(n, ' '); }

// The table is built once, on the first call, and the reference stays good for later ones. "\x1b"
// "D" is written in two pieces because D is a hex digit and would be read as part of the escape; H
// is not, so "\x1bH" needs no split. The TAB case expects a dot after its five blanks: the sixth
// cell must still hold what setUpScreen put there.
const std::vector<ReceiveCase>& sharedCursorCases() {
  // name, start column/row/attribute, bytes in, cursor, attribute, passed on, sent, cells
  static const std::vector<ReceiveCase> cases = {
      {"address row 2 column 5", 1, 1, 0x07, "\x1b[2;5H", 5, 2, 0x07, "", "", {}},
      {"address without parameters homes", 10, 10, 0x07, "\x1b[H", 1, 1, 0x07, "", "", {}},
      {"address 0;0 stays", 10, 10, 0x07, "\x1b[0;0H", 10, 10, 0x07, "", "", {}},
      {"address ;5 is row 5 column 1", 10, 10, 0x07, "\x1b[;5H", 1, 5, 0x07, "", "", {}},
      {"f addresses as H does", 1, 1, 0x07, "\x1b[7;9f", 9, 7, 0x07, "", "", {}},
      {"address off the screen is ignored", 10, 10, 0x07, "\x1b[26;81H", 10, 10, 0x07, "", "", {}},
      {"Esc H without bracket homes", 10, 10, 0x07, "\x1bH", 1, 1, 0x07, "", "", {}},
      {"Esc D without bracket steps left", 10, 10, 0x07, "\x1b" "D", 9, 10, 0x07, "", "", {}},
      {"300 down from row 20 stops at 25", 5, 20, 0x07, "\x1b[300B", 5, 25, 0x07, "", "", {}},
      {"huge up stops at row 1", 5, 20, 0x07, "\x1b[999999999A", 5, 1, 0x07, "", "", {}},
      {"huge right stops at 80", 5, 20, 0x07, "\x1b[999999999C", 80, 20, 0x07, "", "", {}},
      {"overflowing count left stops at 1", 5, 20, 0x07, "\x1b[" + std::string(200, '9') + "D", 1,
       20, 0x07, "", "", {}},
      {"zero count does not move", 5, 20, 0x07, "\x1b[0A", 5, 20, 0x07, "", "", {}},
      {"TAB shows five blanks and is passed on", 1, 1, 0x07, "\t", 6, 1, 0x07, "\t", "",
       {{1, 1, blanks(5) + "."}}},
      {"BEL is not passed on", 3, 3, 0x07, "\a", 3, 3, 0x07, "", "", {{1, 3, dots(80)}}},
      // Collected, not executed: no tab, tone, clear or backspace; the parameter they make
      // is negative, so A does not move either.
      {"control characters in a sequence are not executed", 5, 5, 0x07, "\x1b[\t\a\f\bA", 5,
       5, 0x07, "", "", {{1, 5, dots(80)}}},
      {"text is shown and passed on", 1, 2, 0x1E, "Hi\r\n", 1, 3, 0x1E, "Hi\r\n", "",
       {{1, 2, "Hi", 0x1E}, {3, 2, "."}}},
  };
  return cases;
}

}  // namespace terminal_test
