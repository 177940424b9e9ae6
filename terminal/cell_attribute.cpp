/*
 * Folds a pen into one attribute byte. The colours are resolved first, then bold, underline and
 * reverse change them in that order, and blink is added at the end.
 */
#include "terminal/cell_attribute.h"

#include "terminal/colour_match.h"

namespace {

constexpr int kBlue = 1, kBright = 8;

int pcColour(const VTermColor& colour, int fallback, bool isDefault) {
  if (isDefault) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return paletteIndexPcColour(colour.indexed.idx);
  return nearestPcColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

}  // namespace

uint8_t cellAttribute(const CellPen& cell, uint8_t defaultAttribute) {
  int fore = pcColour(cell.fg, defaultAttribute & 0x0F, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  int back = pcColour(cell.bg, (defaultAttribute >> 4) & 0x07, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) & 0x07;
  if (cell.bold) fore |= kBright;
  // Keeps the bright bit set by bold, so bold underlined text is 9. Coming before reverse, the
  // blue moves to the background when both are set.
  if (cell.underline && back != kBlue) fore = kBlue | (fore & kBright);
  if (cell.reverse) {
    int swapped = back;
    back = fore & 0x07;
    fore = swapped;
  }
  return static_cast<uint8_t>(fore | back << 4 | (cell.blink ? 0x80 : 0));
}
