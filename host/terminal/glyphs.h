// Code page 437 as Unicode: the glyph of every video cell (the pictures of codes 1-31
// and 127, box drawing, shades, accents), UTF-8 encoding, and the way back for typed
// and scripted text.
#pragma once
#include <cstdint>
#include <string>

namespace host {

uint32_t cp437ToUnicode(uint8_t ch);     // 0 is shown as a blank
// The code page 437 byte of a Unicode character, or -1 when it has none.
int unicodeToCp437(uint32_t codePoint);

void appendUtf8(std::string& out, uint32_t codePoint);
// Decodes one UTF-8 character from text at pos (pos moves past it). Returns -1 for an
// invalid or incomplete sequence (pos moves one byte on).
int32_t decodeUtf8(const std::string& text, size_t& pos);

// One screen row of video memory (80 cells) as UTF-8, trailing blanks kept.
std::string rowText(const uint8_t* video, int row);

}  // namespace host
