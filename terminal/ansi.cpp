/*
 * Interprets ANSI sequences by handing each byte to the shared parser with this file's own state
 * and table of actions. The parser calls back on a form feed or a final letter, and the actions
 * change the screen or answer the remote.
 */
#include "terminal/ansi.h"

#include <cstdio>

#include "terminal/remote_output.h"
#include "terminal/screen_actions.h"
#include "terminal/sequence_parser.h"
#include "ui/window.h"

// The PC has red and blue in each other's bit: ANSI 1 (red) is PC 4, and ANSI 3 (yellow) is PC 6.
const uint8_t ansiColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

namespace {

EscapeState state;
int savedColumn = 0, savedRow = 0;  // 0, 0 until the first save: restoring is then ignored

void setRendition(int value) {
  if (applyCommonRendition(value)) return;
  uint8_t attribute = currentAttr();
  if (value >= 30 && value <= 37) {
    // The colour keeps the intensity and blink bits and the background.
    setTextAttribute((attribute & 0xF8) | ansiColourMap[value - 30]);
  } else if (value >= 40 && value <= 47) {
    // Keeps blink and the foreground: 44 on attribute 0x07 gives 0x17.
    setTextAttribute((attribute & 0x8F) | (ansiColourMap[value - 40] << 4));
  }
}

void reportCursor(int x, int y) {
  char report[32];
  // The row goes first: column 5 of row 12 is reported as "12;5".
  std::snprintf(report, sizeof report, "\x1b[%d;%dR", y, x);
  remoteSendString(report);
}

uint8_t formFeed() {
  eraseScreen();
  return 0;
}

void onFinal(char letter, int n, int x, int y) {
  switch (letter) {
    case 'J': eraseScreen(); break;
    case 'K': eraseToLineEnd(x, y); break;
    case 'm': forEachParameter(setRendition); break;
    case 'n': reportCursor(x, y); break;
    case 's': savedColumn = x, savedRow = y; break;
    case 'u': moveCursorTo(savedColumn, savedRow); break;
    default: break;
  }
}

constexpr ParserActions kAnsiActions = {formFeed, onFinal};

}  // namespace

uint8_t ansiReceive(uint8_t byte) { return parseReceived(state, byte, kAnsiActions); }

void resetAnsiState() {
  state = EscapeState{};
  savedColumn = savedRow = 0;
}
