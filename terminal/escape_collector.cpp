#include "terminal/escape_collector.h"

namespace {

char collected[kEscapeTextSize];

bool isFinalLetter(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

void emptyText(EscapeState& state) {
  state.count = 0;
  collected[0] = 0;
}

}  // namespace

const char* escapeText() { return collected; }

void startEscape(EscapeState& state) {
  state.inEscape = true;
  emptyText(state);
}

void endEscape(EscapeState& state) {
  state.inEscape = false;
  emptyText(state);
}

bool collectEscapeByte(EscapeState& state, uint8_t byte) {
  if (isFinalLetter(byte)) return true;
  if (byte == 27) {
    emptyText(state);
  } else if (state.count < kEscapeTextLimit) {
    // The other parser may have emptied the text meanwhile; this one's count still
    // says where its next character goes, and a NUL always follows it.
    collected[state.count++] = static_cast<char>(byte);
    collected[state.count] = 0;
  }
  return false;
}

int parameterStart(const char* text) { return text[0] == '[' ? 1 : 0; }

int readParameter(const char* text, int& position) {
  if (text[position] == ';') ++position;
  if (text[position] == 0) return -1;
  int value = 0;
  for (; text[position] != 0 && text[position] != ';'; ++position) {
    value = value * 10 + (static_cast<uint8_t>(text[position]) - 48);
    if (value > kParameterLimit) value = kParameterLimit;
    if (value < -kParameterLimit) value = -kParameterLimit;
  }
  return value;
}
