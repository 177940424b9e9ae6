#include "terminal/utf8_check.h"

#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

size_t put(char* out, const char* bytes, size_t count) {
  std::memcpy(out, bytes, count);
  return count;
}

// How many bytes a character starting with lead has; 0 when lead cannot start one.
uint8_t lengthFor(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

uint32_t decode(const uint8_t* bytes, uint8_t length) {
  uint32_t cp = bytes[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) cp = cp << 6 | (bytes[i] & 0x3F);
  return cp;
}

// A decoded character of that many bytes is not overlong, a surrogate or past Unicode.
bool wellFormed(uint32_t cp, uint8_t length) {
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kLeast[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

constexpr uint32_t kLastC1 = 0x9F;

// A byte with nothing held.
size_t start(Utf8CheckState& s, uint8_t byte, char* out) {
  if (byte < 0x80) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  s.need = lengthFor(byte);
  if (s.need == 0) return put(out, kReplacement, 3);
  s.held[0] = byte;
  s.count = 1;
  return 0;
}

}  // namespace

size_t checkUtf8(Utf8CheckState& s, uint8_t byte, char (&out)[kUtf8CheckOutput]) {
  if (s.count == 0) return start(s, byte, out);
  if ((byte & 0xC0) != 0x80) {
    // Cut short: one replacement, then the byte on its own.
    s.count = 0;
    size_t n = put(out, kReplacement, 3);
    return n + start(s, byte, out + n);
  }
  s.held[s.count++] = byte;
  if (s.count < s.need) return 0;
  s.count = 0;
  uint32_t cp = decode(s.held, s.need);
  if (!wellFormed(cp, s.need)) return put(out, kReplacement, 3);
  if (cp <= kLastC1) return 0;  // a C1 control
  return put(out, reinterpret_cast<const char*>(s.held), s.need);
}

size_t wholeUtf8Character(const uint8_t* bytes, size_t available) {
  uint8_t length = lengthFor(bytes[0]);
  if (length == 0 || length > available) return 0;
  for (uint8_t i = 1; i < length; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return 0;
  uint32_t cp = decode(bytes, length);
  return wellFormed(cp, length) && cp > kLastC1 ? length : 0;
}
