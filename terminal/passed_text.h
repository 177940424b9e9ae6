// Which received bytes a Unix host's stream shows as text: what the emulation passes on
// to the scrollback, the script and the download detector, as the other emulations pass
// on their text. Escape, control and string sequences (Esc ..., CSI, OSC, DCS) are
// consumed, Esc and BEL too; every other byte, UTF-8 and control characters included, is
// passed on. CAN, SUB and a byte above 127 end a sequence.
#pragma once
#include <cstdint>

struct PassedTextState {
  uint8_t phase = 0;
};

// The byte to pass on, 0 when it belongs to a sequence.
uint8_t passedText(PassedTextState& state, uint8_t byte);
// Whether the last byte was the Esc of an escape sequence (the next byte is its final).
bool afterEscape(const PassedTextState& state);
// Whether a sequence of any kind has begun and not ended.
bool inSequence(const PassedTextState& state);
// Whether a control sequence (CSI) or an escape sequence's intermediates are being
// collected, before the final byte.
bool beforeFinal(const PassedTextState& state);
