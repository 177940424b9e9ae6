// A bare 80 x 25 terminal screen for the emulation tests: every cell '.' in attribute 07,
// the cursor at (1, 1), the emulations reset, what is sent to the remote captured, the
// speaker's tones recorded and the clock virtual.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace terminal_test {

void setUpScreen();
void tearDownScreen();

// Bytes the emulations sent, in order, and for each one 's' (sendString) or 'b' (sendByte).
const std::string& sent();
const std::string& sentVia();
void clearSent();

// Tones the speaker started (Hz) and stopped (0), in order.
const std::vector<unsigned>& tones();

char cellChar(int column, int row);
uint8_t cellAttr(int column, int row);
// count characters of row from column.
std::string rowText(int row, int column = 1, int count = 80);

using Receive = uint8_t (*)(uint8_t byte);

// Feeds each byte to receive and collects the non-zero results.
std::string feed(Receive receive, const std::string& bytes);

// One row of a receive table: from a start cursor and attribute, the bytes in; then the
// cursor, attribute, characters passed on, bytes sent and screen cells expected.
struct CellCheck {
  int column, row;
  std::string text;
  int attr = -1;  // of every cell of text; -1: not checked
};

struct ReceiveCase {
  const char* name;
  int startColumn, startRow;
  uint8_t startAttr;
  std::string in;
  int column, row;
  uint8_t attr;
  std::string passed;
  std::string sent;
  std::vector<CellCheck> cells;
};

void expectReceiveCase(Receive receive, const ReceiveCase& c);

// Cursor addressing, steps, TAB and BEL: the same in the ANSI and both VT modes.
const std::vector<ReceiveCase>& sharedCursorCases();

std::string dots(int n);    // the untouched screen
std::string blanks(int n);  // erased cells

}  // namespace terminal_test
