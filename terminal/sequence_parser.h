// The receive skeleton the ANSI and VT parsers share: the control characters outside a
// sequence, collecting, and on the final letter the first parameter n (absent -> 1) and
// the cursor position (x, y) noted before anything acts.
#pragma once
#include <cstdint>

#include "terminal/escape_collector.h"
#include "ui/window.h"

struct ParserActions {
  uint8_t (*formFeed)();                            // result: the character passed on
  void (*onFinal)(char letter, int n, int x, int y);  // finals other than A-D, H, f
};

// Control characters and sequence bytes.
uint8_t parseSpecial(EscapeState& state, uint8_t byte, const ParserActions& actions);

// Text, by far the most of what arrives, goes straight to the screen.
inline uint8_t parseReceived(EscapeState& state, uint8_t byte, const ParserActions& actions) {
  if (byte > 27 && !state.inEscape) {
    biosPutChar(static_cast<char>(byte));
    return byte;
  }
  return parseSpecial(state, byte, actions);
}

// Calls apply with each parameter of the collected text in order, from the first.
void forEachParameter(void (*apply)(int value));
