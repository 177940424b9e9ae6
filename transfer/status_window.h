// The transfer status window and its update routines. Every routine draws only while
// the window is the top window, so a protocol may report whether or not one is open.
// Positions are inside the window, counted from its frame corner.
#pragma once
#include <cstdint>

// Columns 5..75, rows 6..19, titled with the protocol name and " Download" or " Upload",
// with the labels of the direction; the cursor is hidden.
void openTransferWindow(const char* protocolName, int direction);
void closeTransferWindow();
bool transferWindowOpen();

// The name at (14,3) for a download or (12,3) for an upload, in 50 cells; a longer name
// shows its last 50 characters.
void showTransferFileName(const char* name, int direction);
// Bytes, 128-byte blocks, elapsed time since `startSeconds` (transferSeconds()) and
// characters per second.
void showTransferProgress(uint32_t bytes, int64_t startSeconds);
// Error count, error-correction name and status message; each redrawn only when it
// differs from what was last drawn.
void showTransferStatus(int errors, int checkType, int status);
// Expected total and estimated time at currentLineSpeed (11000 bit/s above 9600 or
// when unknown); a total of 0 clears the time fields and shows 0 bytes.
void showTransferEstimate(uint32_t total, int bitsPerByte);
// The next showTransferStatus draws all three fields.
void forgetTransferStatus();

// The clock transfer times are taken from, in whole seconds.
int64_t transferSeconds();
