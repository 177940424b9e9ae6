// Collecting an escape sequence and reading its numeric parameters. The ANSI and VT
// parsers each keep their own EscapeState; both collect into the one escapeText buffer.
#pragma once
#include <cstdint>

struct EscapeState {
  bool inEscape = false;
  uint16_t count = 0;  // characters this parser has collected into escapeText
};

constexpr int kEscapeTextSize = 256;              // 255 characters and a NUL
constexpr int kEscapeTextLimit = kEscapeTextSize - 1;
// Parameters saturate here: any larger count already reaches past the screen edge.
constexpr int kParameterLimit = 1000000;

// The collected text, NUL-terminated.
const char* escapeText();

// Enter escape: a new sequence starts with an empty text.
void startEscape(EscapeState& state);
// Leave escape and empty the collected text.
void endEscape(EscapeState& state);
// One byte of a sequence: true when it is the final letter (not stored; the caller acts
// on it and then ends the sequence). An Esc starts the text afresh; any other byte is
// stored while fewer than 255 are held.
bool collectEscapeByte(EscapeState& state, uint8_t byte);

// Where reading starts: after a leading "[", which is optional.
int parameterStart(const char* text);
// The next parameter at position (moved on to the ";" or the end), or -1 when none is left.
int readParameter(const char* text, int& position);
