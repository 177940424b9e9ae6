/*
 * Copies the text first and fills what remains, so "AB" at width 4 becomes "AB" plus two blanks.
 */
#include <cstring>

#include "common/padded_text.h"

void setPaddedText(char* field, size_t width, const char* text) {
  size_t length = std::strlen(text);
  if (length > width) length = width;
  std::memcpy(field, text, length);
  std::memset(field + length, ' ', width - length);
  field[width] = '\0';
}
