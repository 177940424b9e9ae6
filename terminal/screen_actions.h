// Cursor moves and erasing on the 80 x 25 terminal screen, shared by the ANSI and VT
// parsers. Positions are 1-based (column, row); the terminal screen is the current window.
#pragma once

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// Moves to (column, row); a position off the screen is ignored.
void moveCursorTo(int column, int row);
// count single steps from (x, y) in the direction of letter A (up), B (down), C (right)
// or D (left); steps past the edge are ignored, so the cursor stops there.
void stepCursor(char letter, int count, int x, int y);
// The final letters both parsers share: A B C D with count n, H and f addressing from the
// collected parameters. False when letter is none of them.
bool cursorFinal(char letter, int n, int x, int y);

// Blanks in the current attribute; the cursor is put back at (x, y).
void eraseToLineEnd(int x, int y);     // columns x..80 of row y
void eraseLineStart(int x, int y);     // columns 1..x-1 of row y
void eraseRows(int top, int bottom, int x, int y);  // whole rows; nothing when top > bottom
// The whole screen, cursor to (1, 1).
void eraseScreen();

// The rendition values both parsers know (0, 1, 4, 5, 7); false for any other value.
bool applyCommonRendition(int value);
