// Text video: modes 3 (80x25 colour) and 7 (monochrome), 4000 bytes of video memory
// (character, attribute per cell, row by row, code page 437) and the BIOS services.
// Rows and columns here are 0-based, as the BIOS counts them.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kVideoBytes = kTextColumns * kTextRows * 2;

uint8_t* videoMemory();          // direct writes are allowed, as to B800:0000
int videoMode();
void setVideoMode(int mode);     // clears the screen, cursor home

void setCursorPosition(int row, int column);   // row 25 parks it off screen
void getCursorPosition(int& row, int& column);
void setCursorShape(uint8_t startLine, uint8_t endLine);  // start 0x20: hidden
void getCursorShape(uint8_t& startLine, uint8_t& endLine);

// Scroll the rectangle up/down by lines, filling with attr; 0 lines clears it.
void scrollUp(int top, int left, int bottom, int right, int lines, uint8_t attr);
void scrollDown(int top, int left, int bottom, int right, int lines, uint8_t attr);
void writeCharAttr(uint8_t ch, uint8_t attr, int count);  // at the cursor; cursor stays
void writeChar(uint8_t ch, int count);                    // keeps the cells' attributes
void teletype(uint8_t ch);       // BS, CR, LF, BEL, wrap at column 80, scroll at row 25
uint16_t readCharAttr();         // the cell at the cursor: attribute << 8 | character


}  // namespace pc
