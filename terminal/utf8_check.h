// UTF-8 from a host as the emulation takes it: complete, valid characters only. Each
// invalid or cut-short sequence becomes one U+FFFD (so it shows as the replacement glyph
// and the next character is not lost), and the C1 controls written in UTF-8 (U+0080 to
// U+009F) are dropped, as an xterm does.
#pragma once
#include <cstddef>
#include <cstdint>

struct Utf8CheckState {
  uint8_t held[4] = {};
  uint8_t count = 0, need = 0;  // bytes held, bytes the character has in all
};

constexpr size_t kUtf8CheckOutput = 8;

// One received byte: the bytes to pass to the emulation now (none while a character is
// incomplete), in out; returns their number.
size_t checkUtf8(Utf8CheckState& state, uint8_t byte, char (&out)[kUtf8CheckOutput]);
// The length of the whole, valid character (two to four bytes, not a C1 control) that
// starts at bytes, of which available are at hand; 0 when none starts there.
size_t wholeUtf8Character(const uint8_t* bytes, size_t available);
