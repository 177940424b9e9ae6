// A Unix host's pen as a PC attribute byte: foreground and background as the nearest of
// the PC colours, the host's default colours as the given attribute's, bold as the bright
// foreground, blink as the blink bit, reverse as the colours swapped (the background has
// no bright half, so a bright colour moved there loses its brightness), and underline as
// the blue foreground the PC's ANSI emulation and the monochrome adapter use for it,
// except on a blue background, where the colour stays.
#pragma once
#include <vterm.h>

#include <cstdint>

struct CellPen {
  VTermColor fg{}, bg{};
  bool bold = false, underline = false, blink = false, reverse = false;
};

uint8_t cellAttribute(const CellPen& pen, uint8_t defaultAttribute);
