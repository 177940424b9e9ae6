/*
 * Filters a received stream one byte at a time, with the phase in the caller's state as its only
 * memory. Each stream needs its own state, fed in order of arrival.
 */
#include "terminal/passed_text.h"

namespace {

constexpr auto kText = kPassedText, kEscape = kPassedEscape, kIntermediate = kPassedIntermediate,
               kControl = kPassedControl, kString = kPassedString;
constexpr uint8_t kBel = 7, kCan = 0x18, kSub = 0x1A, kEsc = 27, kDel = 0x7F;

}  // namespace

uint8_t passedText(PassedTextState& state, uint8_t byte) {
  uint8_t& phase = state.phase;
  // Comes before the switch so that these two end even a string; in text they are passed on.
  if (phase != kText && (byte == kCan || byte == kSub)) {
    phase = kText;
    return 0;
  }
  if (phase != kText && byte == kDel) return 0;  // ignored inside a sequence, as a VT does
  switch (phase) {
    case kText:
      if (byte == kEsc) {
        phase = kEscape;
        return 0;
      }
      return byte == kBel ? 0 : byte;
    case kEscape:
      if (byte == '[') phase = kControl;
      else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') phase = kString;
      else if (byte >= 0x20 && byte <= 0x2F) phase = kIntermediate;
      else if (byte != kEsc && byte >= 0x30) phase = kText;
      return 0;
    // For Esc ( B, the ( leads here and B, 0x42, ends the sequence; all three return 0.
    case kIntermediate:
      if (byte == kEsc) phase = kEscape;
      else if (byte >= 0x30) phase = kText;
      return 0;
    case kControl:
      if (byte == kEsc) phase = kEscape;
      else if (byte >= 0x40) phase = kText;  // the final byte, or one above 127 that ends it
      return 0;
    default:  // kString
      if (byte == kBel) phase = kText;
      else if (byte == kEsc) phase = kEscape;
      return 0;
  }
}
