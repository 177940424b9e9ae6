// The 128-byte file-information block of Ymodem's block 0 and the Zmodem file header:
// name, NUL, decimal length, blank, octal file time, " 0 0", NUL fill.
#pragma once
#include <cstdint>

#include "transfer/transfer_files.h"

constexpr int kFileInfoBlockSize = 128;

// Fills block from the open file at path: its name without directory, cut only as far
// as the block needs, then length and time; all in lower case.
void buildFileInfoBlock(TransferFile* file, const char* path, uint8_t* block);

// Reads a received block (never past its 128 bytes). name (256 bytes) gets the confined
// name (see confineReceivedName), empty for the "no more files" block or a refused name;
// a missing length or time gives 0. The result is the first character of the name as
// received: 0 for the "no more files" block.
int parseFileInfoBlock(const uint8_t* block, char* name, uint32_t& length, uint32_t& fileTime);
