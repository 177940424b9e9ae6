// Which received bytes a Unix host's stream shows as text: what the emulation passes on
// to the scrollback, the script and the download detector, as the other emulations pass
// on their text. Escape, control and string sequences (Esc ..., CSI, OSC, DCS) are
// consumed, Esc and BEL too; every other byte, UTF-8 and control characters included, is
// passed on. CAN, SUB and a byte above 127 end a sequence.
#pragma once
#include <cstdint>

enum PassedPhase : uint8_t {
  kPassedText,
  kPassedEscape,        // after Esc
  kPassedIntermediate,  // Esc and bytes 0x20..0x2F, waiting for the final byte
  kPassedControl,       // CSI: parameters until a byte 0x40..0x7E
  kPassedString,        // OSC, DCS, SOS, PM, APC: until BEL or an Esc (the string
                        // terminator is Esc backslash, and backslash then ends that escape)
};

struct PassedTextState {
  uint8_t phase = kPassedText;
};

// The byte to pass on, 0 when it belongs to a sequence.
uint8_t passedText(PassedTextState& state, uint8_t byte);
// Whether the last byte was the Esc of an escape sequence (the next byte is its final).
inline bool afterEscape(const PassedTextState& state) { return state.phase == kPassedEscape; }
// Whether a sequence of any kind has begun and not ended.
inline bool inSequence(const PassedTextState& state) { return state.phase != kPassedText; }
// Whether a control sequence (CSI) or an escape sequence's intermediates are being
// collected, before the final byte.
inline bool beforeFinal(const PassedTextState& state) {
  return state.phase == kPassedControl || state.phase == kPassedIntermediate;
}
