// Colours a Unix host asks for, as PC colours 0..15: the sixteen ANSI colours by the
// ANSI colour map (8..15 the bright ones), the 256-colour palette and 24-bit colours by
// the nearest of the sixteen as an xterm shows them.
#pragma once
#include <cstdint>

// The PC colour closest to red, green, blue (0..255 each).
int nearestPcColour(uint8_t red, uint8_t green, uint8_t blue);
// Colour index 0..255 of the xterm palette (0..15 ANSI, 16..231 the 6x6x6 cube,
// 232..255 the grey ramp) as a PC colour.
int paletteIndexPcColour(uint8_t index);
