// Zmodem sessions (protocol 6): sending the files a wildcard pattern matches, receiving
// any number of files into the download directory, crash recovery by appending to an
// interrupted copy, and the session ends. Built on the frame layer (zmodem_frame.h).
#pragma once
#include <cstdint>

#include "transfer/dispatcher.h"
#include "transfer/transfer_files.h"

// ZRINIT capability bits (ZF0).
constexpr uint8_t CANFDX = 0x01, CANOVIO = 0x02, CANBRK = 0x04, CANFC32 = 0x20, ESCCTL = 0x40;
// ZFILE ZF0: resume an interrupted copy.
constexpr uint8_t ZCRESUM = 3;

// The routines runTransfer calls: 0 success, 1 failure. path: the download directory
// (ending in "\") or the pattern of the files to send.
int zmodemReceive(TransferContext& context, char* path);
int zmodemSend(TransferContext& context, char* path);

// Shared by both directions.
// "**", the cancel sequence, two backspaces and a NUL.
void abortZmodem();
// The attention string: 0xDD a 1.5 s break, 0xDE a 1 s pause, up to a NUL or 32 bytes.
void sendAttention();
// CRC-32 register (not complemented) over the whole file; the file position is put back
// at the start.
uint32_t fileCrc32(TransferFile* file);
// What the status window shows after "Error Correction:".
int zmodemCheckType();
