// The VT receive parser shared by VT-52 (mode 0), VT-100 (mode 1) and type 4 (mode 1):
// cursor movement and the VT erase variants, rendition without colours.
#pragma once
#include <cstdint>

constexpr int kVt52Mode = 0;
constexpr int kVt100Mode = 1;

// One received byte; the character to pass on, or 0 when it was consumed.
uint8_t vtReceive(uint8_t byte, int mode);

// Back to the start-of-run state (not in escape).
void resetVtState();
