// The SEAlink-derived protocol: a batch of files in 128-byte blocks, each file announced
// by a header block 0 (length, time since 1980, name, sending program). A receiver that
// numbers its replies gets a sliding window of 6 blocks; a plain Xmodem receiver gets
// stop-and-wait. The end of each file is confirmed by a second EOT.
#pragma once
#include <cstdint>

#include "transfer/transfer_files.h"

// Seconds between 1970-01-01 and 1980-01-01, the header's epoch.
constexpr uint32_t kSealinkEpochOffset = 315532800;

// pattern may be a wildcard. 0 success, 1 failure.
int sealinkSend(const char* pattern);
// directory takes the files under their announced names. 0 success, 1 failure.
int sealinkReceive(const char* directory);

// One file (or, with an empty name in the header, the end of the batch) through the
// window. 0 success, 1 failure (status says why).
int sendWindowed(TransferFile* file, bool crc, const uint8_t* header, int& status);
// The receiver's side of an EOT: NAK (or "C") with the block number, then a second EOT
// within 20 seconds is acknowledged. 1 when the sender confirmed the end of the file.
int verifyEndOfFile(bool crc, int blockNumber);
