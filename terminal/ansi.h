// The ANSI receive parser: cursor movement, erasing and colour from escape sequences.
#pragma once
#include <cstdint>

// ANSI colour number 0..7 -> PC colour.
extern const uint8_t ansiColourMap[8];

// One received byte; the character to pass on, or 0 when it was consumed.
uint8_t ansiReceive(uint8_t byte);

// Back to the start-of-run state (not in escape, no saved position).
void resetAnsiState();
