// Cell-level access to the screen through the selected output path (direct video memory
// or BIOS services), shared by the output calls and the window stack.
#pragma once
#include <cstdint>
#include "ui/window.h"

namespace ui_detail {

// Absolute 1-based position.
void putCell(int col, int row, uint8_t ch, uint8_t attr);
// Copies the cells of the rectangle of `bounds` (its four bound fields) row by row,
// character then attribute, to or from `cells`.
void saveCells(const TextState& bounds, uint8_t* cells);
void restoreCells(const TextState& bounds, const uint8_t* cells);
// Puts the BIOS cursor where the text state says it is.
void syncCursor();
// Takes the cursor position from the BIOS into the text state (after teletype output).
void cursorFromBios();

}  // namespace ui_detail
