/*
 * Reduces palette indexes and 24-bit colours to the sixteen PC colours. The search runs in ANSI
 * order and its result is converted to PC order at the end; palette answers are worked out once
 * and then looked up.
 */
#include "terminal/colour_match.h"

#include <array>

#include "terminal/ansi.h"

namespace {

struct Rgb {
  int red, green, blue;
};

// The sixteen colours as an xterm shows them (ANSI order), which the host's programs
// choose their colours for.
constexpr Rgb kAnsiColours[16] = {
    {0x00, 0x00, 0x00}, {0xCD, 0x00, 0x00}, {0x00, 0xCD, 0x00}, {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE}, {0xCD, 0x00, 0xCD}, {0x00, 0xCD, 0xCD}, {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

// The map covers the low three bits and the bright bit is carried over: 9 (bright red) becomes 12.
int ansiToPc(int index) { return ansiColourMap[index & 7] | (index & 8); }

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Takes 16..255 only; a lower index would give a negative cube position. Index 196 is cube
// position 180, which splits into 5, 0, 0 and so pure red; the greys run from 8 at 232 to 238 at
// 255.
Rgb paletteRgb(int index) {
  if (index < 232) {
    int i = index - 16;
    return {kCubeLevels[i / 36], kCubeLevels[i / 6 % 6], kCubeLevels[i % 6]};
  }
  int grey = 8 + 10 * (index - 232);
  return {grey, grey, grey};
}

std::array<uint8_t, 256> makePaletteTable() {
  std::array<uint8_t, 256> table{};
  // The first sixteen are converted directly, without a search by distance.
  for (int i = 0; i < 16; ++i) table[i] = static_cast<uint8_t>(ansiToPc(i));
  for (int i = 16; i < 256; ++i) {
    Rgb c = paletteRgb(i);
    table[i] = static_cast<uint8_t>(nearestPcColour(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                                                    static_cast<uint8_t>(c.blue)));
  }
  return table;
}

}  // namespace

int nearestPcColour(uint8_t red, uint8_t green, uint8_t blue) {
  // Distance weighted as the eye weighs the primaries, so greys stay grey.
  int best = 0;
  // Negative means nothing has been compared yet. On a tie the lower ANSI index wins.
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = red - kAnsiColours[i].red, dg = green - kAnsiColours[i].green, db = blue - kAnsiColours[i].blue;
    long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return ansiToPc(best);
}

int paletteIndexPcColour(uint8_t index) {
  // Built on the first call and kept for the rest of the run.
  static const std::array<uint8_t, 256> table = makePaletteTable();
  return table[index];
}
