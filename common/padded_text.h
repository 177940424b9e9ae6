// Fixed-width text fields of the file records: NUL-terminated, blank-padded.
#pragma once
#include <cstddef>

// Sets a text field of `width` characters (array of width + 1) to `text` padded with
// blanks and NUL-terminated; longer text is cut to the width.
void setPaddedText(char* field, size_t width, const char* text);
template <size_t N>
inline void setPaddedText(char (&field)[N], const char* text) {
  setPaddedText(field, N - 1, text);
}
