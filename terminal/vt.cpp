#include "terminal/vt.h"

#include "terminal/screen_actions.h"
#include "terminal/sequence_parser.h"
#include "ui/window.h"

namespace {

EscapeState state;

// J and K take an absent parameter as 0.
int eraseParameter() {
  const char* text = escapeText();
  int position = parameterStart(text);
  int p = readParameter(text, position);
  return p == -1 ? 0 : p;
}

void eraseInDisplay(int x, int y) {
  switch (eraseParameter()) {
    case 0:
      eraseToLineEnd(x, y);
      eraseRows(y + 1, kScreenRows, x, y);
      break;
    case 1:
      eraseRows(1, y - 1, x, y);
      eraseLineStart(x, y);
      break;
    case 2: eraseScreen(); break;
    default: break;
  }
}

void eraseInLine(int x, int y) {
  switch (eraseParameter()) {
    case 0: eraseToLineEnd(x, y); break;
    case 1: eraseLineStart(x, y); break;
    case 2: eraseToLineEnd(1, y); break;  // the cursor stays at column 1
    default: break;
  }
}

void setRendition(int value) { applyCommonRendition(value); }  // no colours

// A form feed is shown as a line feed.
uint8_t formFeed() {
  biosPutChar(10);
  return 10;
}

// Other finals, Esc Y among them, end the sequence without effect: the two position
// bytes after an Esc Y are shown as characters.
void onFinal(char letter, int n, int x, int y) {
  switch (letter) {
    case 'J': eraseInDisplay(x, y); break;
    case 'K': eraseInLine(x, y); break;
    case 'm': forEachParameter(setRendition); break;
    default: break;
  }
}

constexpr ParserActions kVtActions = {formFeed, onFinal};

}  // namespace

uint8_t vtReceive(uint8_t byte, int mode) {
  // VT-100's 8-bit CSI and SS3 introduce a sequence as Esc does.
  if (mode == kVt100Mode && (byte == 0x9B || byte == 0x8F)) byte = 27;
  return parseReceived(state, byte, kVtActions);
}

void resetVtState() { state = EscapeState{}; }
