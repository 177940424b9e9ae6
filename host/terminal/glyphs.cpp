/*
 * Carries text between the PC's code page 437 video cells and UTF-8, leaving the character tables
 * to the pc layer.
 */
#include "host/terminal/glyphs.h"

#include "pc/code_page_437.h"
#include "pc/video.h"

namespace host {

uint32_t cp437ToUnicode(uint8_t ch) { return pc::cp437ToUnicode(ch); }

int unicodeToCp437(uint32_t codePoint) { return pc::unicodeToCp437(codePoint); }

// Each continuation byte carries six bits, highest first: U+2588 becomes E2 96 88.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int32_t decodeUtf8(const std::string& text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(pos);
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
            : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) { ++pos; return -1; }
  // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes.
  int32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    // Moving on by one byte, not the whole length, lets the next call start at a character that
    // follows a broken sequence.
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) { ++pos; return -1; }
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

std::string rowText(const uint8_t* video, int row) {
  std::string line;
  // Three bytes per cell suffice, as the code page 437 glyphs lie below U+10000.
  line.reserve(pc::kTextColumns * 3);
  for (int col = 0; col < pc::kTextColumns; ++col)
    appendUtf8(line, cp437ToUnicode(video[(row * pc::kTextColumns + col) * 2]));
  return line;
}

}  // namespace host
