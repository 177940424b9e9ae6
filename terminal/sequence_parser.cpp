/*
 * Shows ordinary characters, acts on controls and gathers escape sequences; a completed one goes
 * to cursorFinal first and to the caller's onFinal only if that declines. The returned byte is the
 * one to pass on, 0 for none.
 */
#include "terminal/sequence_parser.h"

#include "terminal/screen_actions.h"
#include "services/sound.h"
#include "ui/window.h"

namespace {

constexpr int kTabBlanks = 5;  // no tab stops

void actOnFinal(char letter, const ParserActions& actions) {
  const char* text = escapeText();
  int position = parameterStart(text);
  int n = readParameter(text, position);
  if (n == -1) n = 1;
  int x = cursorX(), y = cursorY();
  if (!cursorFinal(letter, n, x, y)) actions.onFinal(letter, n, x, y);
}

}  // namespace

uint8_t parseSpecial(EscapeState& state, uint8_t byte, const ParserActions& actions) {
  if (!state.inEscape) {
    switch (byte) {
      case 7:
        soundBell();
        return 0;
      case 9:
        for (int i = 0; i < kTabBlanks; ++i) biosPutChar(' ');
        // The tab itself is passed on, though the screen got blanks.
        return 9;
      case 12:
        return actions.formFeed();
      case 27:
        startEscape(state);
        return 0;
      default:
        biosPutChar(static_cast<char>(byte));
        return byte;
    }
  }
  if (collectEscapeByte(state, byte)) {
    actOnFinal(static_cast<char>(byte), actions);
    // Comes last because the action still reads the collected text.
    endEscape(state);
  }
  return 0;
}

void forEachParameter(void (*apply)(int value)) {
  const char* text = escapeText();
  int position = parameterStart(text);
  // With no parameter, apply is not called.
  for (int value; (value = readParameter(text, position)) != -1;) apply(value);
}
