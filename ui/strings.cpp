// Text and number helpers on NUL-terminated texts.
#include "ui/strings.h"

#include <cstdio>
#include <cstring>

namespace {

using Buffer = char[kTextBufferSize];

// Copies at most kTextBufferSize - 1 characters of text into buffer.
char* store(Buffer& buffer, const char* text, size_t n) {
  if (n > kTextBufferSize - 1) n = kTextBufferSize - 1;
  // memmove allows text to point into the same buffer, as when a helper is given its own earlier
  // result.
  std::memmove(buffer, text, n);
  buffer[n] = 0;
  return buffer;
}

// Blank plus the control characters from tab to carriage return. Only isBlank uses this; the trim
// helpers remove blanks alone, so a tab survives trimming.
bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Value 123 in width 6 gets three blanks in front. A number wider than width is written in full,
// and maxBlanks limits the padding however large width is.
char* formatRight(Buffer& buffer, long value, int width, int maxBlanks) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", value);
  int blanks = width - n;
  if (blanks > maxBlanks) blanks = maxBlanks;
  if (blanks < 0) blanks = 0;
  std::memset(buffer, ' ', static_cast<size_t>(blanks));
  std::memcpy(buffer + blanks, digits, static_cast<size_t>(n) + 1);
  return buffer;
}

// Builds the value from the left: "1F" in base 16 gives 1 * 16 + 15 = 31. Empty text gives 0, a
// bad digit gives kInvalidNumber, and characters after maxDigits are ignored unchecked.
uint32_t parseDigits(const char* text, int (*digit)(char), unsigned base, int maxDigits) {
  uint32_t value = 0;
  for (int i = 0; text[i] && i < maxDigits; ++i) {
    int d = digit(text[i]);
    if (d < 0) return kInvalidNumber;
    value = value * base + static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace

char* trimLeft(const char* text) {
  static Buffer buffer;
  while (*text == ' ') ++text;
  return store(buffer, text, std::strlen(text));
}

char* trimRight(const char* text) {
  static Buffer buffer;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  return store(buffer, text, n);
}

char* trimBoth(const char* text) {
  static Buffer buffer;
  while (*text == ' ') ++text;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  return store(buffer, text, n);
}

// Text already as wide as width is returned unpadded, not cut to it. A width of 255 or more adds
// no blanks.
char* padRight(const char* text, int width) {
  static Buffer buffer;
  store(buffer, text, std::strlen(text));
  if (width >= kTextBufferSize - 1) return buffer;
  size_t n = std::strlen(buffer);
  while (static_cast<int>(n) < width) buffer[n++] = ' ';
  buffer[n] = 0;
  return buffer;
}

char* padLeft(const char* text, int width) {
  static Buffer buffer;
  size_t n = std::strlen(text);
  // Up to width 254 the padded text and its NUL fit the buffer; beyond that the text is returned
  // without padding.
  if (width > kTextBufferSize - 2 || static_cast<int>(n) >= width) return store(buffer, text, n);
  size_t blanks = static_cast<size_t>(width) - n;
  // The text moves before the blanks are written, since it may lie in this buffer. "42" in width 5
  // moves to offset 3, NUL included, and offsets 0 to 2 become blanks.
  std::memmove(buffer + blanks, text, n + 1);
  std::memset(buffer, ' ', blanks);
  return buffer;
}

bool isBlank(const char* text) {
  for (; *text; ++text)
    if (!isSpace(*text)) return false;
  return true;
}

char* appendChar(const char* text, char ch) {
  static Buffer buffer;
  size_t n = std::strlen(store(buffer, text, std::strlen(text)));
  // With 255 characters already stored there is no room, and ch is dropped.
  if (n < kTextBufferSize - 1) {
    buffer[n] = ch;
    buffer[n + 1] = 0;
  }
  return buffer;
}

// a may be this helper's earlier result, so calls can be chained on the left. b must not be,
// because a is copied over the buffer first.
char* concat(const char* a, const char* b) {
  static Buffer buffer;
  size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + nb < kTextBufferSize) {
    std::memmove(buffer, a, na);
    std::memmove(buffer + na, b, nb);
    buffer[na + nb] = 0;
  }
  return buffer;
}

void insertChar(char ch, char* text, int pos) {
  size_t n = std::strlen(text);
  // pos is 0-based and limited to the text, so a large value appends. The caller's array needs
  // room for one more character.
  size_t at = pos < 0 ? 0 : (static_cast<size_t>(pos) > n ? n : static_cast<size_t>(pos));
  // The + 1 carries the NUL along: inserting 'c' at 2 in "abd" moves "d" and the NUL, giving
  // "abcd".
  std::memmove(text + at + 1, text + at, n - at + 1);
  text[at] = ch;
}

void deleteChars(char* text, int pos, int n) {
  size_t length = std::strlen(text);
  if (pos < 0 || static_cast<size_t>(pos) >= length || n <= 0) return;
  size_t count = static_cast<size_t>(n);
  // A count past the end is cut to what remains. Deleting 2 at position 1 of "abcde" leaves "ade".
  if (count > length - pos) count = length - pos;
  std::memmove(text + pos, text + pos + count, length - pos - count + 1);
}

// Changes only a to z; accented and other high characters stay as they are.
void upperCase(char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

char* formatIntRight(int value, int width) {
  static Buffer buffer;
  return formatRight(buffer, value, width, 42);
}

char* formatLongRight(int32_t value, int width) {
  static Buffer buffer;
  return formatRight(buffer, value, width, 37);
}

char* formatHex8(int32_t value) {
  static Buffer buffer;
  // The step through uint32_t keeps a negative value to eight digits where long is 64 bits: -1
  // gives FFFFFFFF.
  std::snprintf(buffer, sizeof buffer, "%08lX", static_cast<unsigned long>(static_cast<uint32_t>(value)));
  return buffer;
}

// Uses the low four bits only, so 26 gives 'A'.
char hexDigitChar(int n) { return "0123456789ABCDEF"[n & 0x0F]; }

int hexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

uint32_t parseHex(const char* text) { return parseDigits(text, hexDigitValue, 16, 8); }

int octalDigitValue(char ch) { return (ch >= '0' && ch <= '7') ? ch - '0' : -1; }

// A full 32-bit value needs up to 11 octal digits, against 8 in hex.
uint32_t parseOctal(const char* text) { return parseDigits(text, octalDigitValue, 8, 11); }

// Only the low byte counts, so 256 reads as no. The blank in "No " makes both texts three long, so
// one fully overwrites the other.
const char* yesNoText(int flag) { return (flag & 0xFF) ? "Yes" : "No "; }

char* maskedText(const char* text, int width) {
  static char masked[kTextBufferSize];
  // Limited so that the mask and its NUL fit the buffer; a negative width gives an empty text.
  int w = width < 0 ? 0 : (width > kTextBufferSize - 1 ? kTextBufferSize - 1 : width);
  int length = 0;
  while (length < w && text[length]) ++length;
  while (length > 0 && text[length - 1] == ' ') --length;
  // Blanks go in first and the stars over them. "ab c" followed by blanks, in width 6, gives four
  // stars and two blanks: the inner blank is masked too.
  std::memset(masked, ' ', static_cast<size_t>(w));
  std::memset(masked, '*', static_cast<size_t>(length));
  masked[w] = 0;
  return masked;
}
