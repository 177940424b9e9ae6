// A fixed-size text that keeps its most recent characters, newest last.
#pragma once
#include <cstring>

// Stores ch at position last with a NUL after it, then moves the whole text one place
// to the left: the oldest character falls out and `last` characters remain.
inline void rollIn(char* text, int last, char ch) {
  text[last] = ch;
  text[last + 1] = 0;
  std::memmove(text, text + 1, static_cast<size_t>(last) + 1);
}
