// The character set of the video adapter's font (code page 437): the Unicode character
// each of the 256 glyphs shows, and the way back.
#pragma once
#include <cstdint>

namespace pc {

uint32_t cp437ToUnicode(uint8_t ch);     // 0 is shown as a blank
// The code page 437 byte whose glyph is the Unicode character, or -1 when none is.
int unicodeToCp437(uint32_t codePoint);

}  // namespace pc
