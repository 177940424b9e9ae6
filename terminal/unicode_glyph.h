// The code page 437 glyph that shows a Unicode character on the text screen: its own
// glyph where the font has one, else a look-alike (heavy, double-dash and rounded box
// lines as the single ones, typographic quotes and dashes as ASCII, the DEC scan lines
// and diamond), else the replacement glyph.
#pragma once
#include <cstdint>

// The small square (0xFE) stands for a character nothing on the screen can show.
constexpr uint8_t kReplacementGlyph = 0xFE;

uint8_t glyphFor(uint32_t codePoint);
