// The Xmodem block engine: sending a block, waiting for a reply byte, a file as a block
// stream, the end-of-file exchange, waiting for a block header and receiving a block
// body. Xmodem and 1K-Xmodem use it whole; Ymodem and the SEAlink-derived protocol build
// on it. Status codes and error counts are the caller's, passed in and out.
#pragma once
#include <cstdint>

#include "transfer/transfer_files.h"

enum : uint8_t {
  kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18,
  kCrcStart = 'C', kStreamStart = 'G', kXon = 0x11, kCtrlZ = 0x1A,
};

// Sender flags of sendFileBlocks.
enum : int {
  kSendCrc = 0x02,        // CRC-16, else checksum
  kSend1k = 0x04,         // 1024-byte blocks, else 128
  kSendShortTail = 0x10,  // a last read below 128 bytes goes out as a 128-byte block
  kSendStreaming = 0x20,  // no wait for an acknowledgement after each block
  kSendNoRetry = 0x40,    // the first error ends the transfer
};

// Receiver flags of waitForBlockStart.
enum : int {
  kReceiveStartPhase = 0x01,   // after more than 4 timeouts fall back to checksum (NAK)
  kReceiveHeaderSize = 0x02,   // the header byte decides the block size
  kReceiveEotToCaller = 0x04,  // return on EOT without acknowledging it
  kReceiveNoAck = 0x08,        // never send ACK (streaming receive)
};

// Results of receiveBlockBody.
enum : int {
  kBlockGood = 0, kBlockCheckFailed = -10, kBlockNumberMismatch = -11, kBlockRepeat = -12,
  kBlockOutOfSequence = -13, kBlockTooManyTimeouts = -1, kBlockCarrierLost = -2,
};

// SOH or STX, number, complement, 128 or 1024 data bytes, CRC-16 (high byte first) or
// the checksum.
void sendBlock(int blockNumber, bool crc, bool oneK, const uint8_t* data);

// Waits (10-second reads) for one of the bytes of `acceptable` (NUL-terminated). 1 with
// it in reply; 0 when the transfer must end: two CAN (-17), Esc (-19, cancel sequence
// sent), lost carrier (-13) or the tenth timeout (-20, cancel sequence sent).
int waitForReply(uint8_t& reply, int& status, int& errors, int checkType, const char* acceptable);

// Sends the open file as blocks under the sender flags and ends it with sendEndOfFile.
// 1 when the whole file was sent and acknowledged, 0 on failure (status says why).
int sendFileBlocks(TransferFile* file, int flags, int& status);

// EOT until it is acknowledged, at most 5 times (5-second waits).
void sendEndOfFile();

// Sends the reply (with blockNumber and its complement when blockNumber >= 0) and waits
// for a header: 1 SOH, 2 STX, 4 EOT, 0 on failure. crc and oneK may change.
int waitForBlockStart(int flags, uint8_t reply, int blockNumber, int& status, int& errors, bool& crc,
                      bool& oneK);

// Reads number, complement, `length` data bytes and the check into buffer; one of the
// block results. A byte that does not come within its time ends the block as failed.
int receiveBlockBody(uint8_t* buffer, int expected, int length, bool crc, int& status, int& errors);

// After a good data block: writes it at the end of the file (total grows, progress shown
// from startSeconds); the reply becomes ACK, `expected` the next block number and the
// error count 0. False when the write failed; status then says so.
bool keepGoodBlock(TransferFile* file, const uint8_t* block, int size, uint32_t& total, int64_t startSeconds,
                   uint8_t& reply, int& expected, int& errors, int& status);

// After a block that was not good: the reply becomes `retry` (asking for the block again)
// or, for a repeat of the previous block, ACK, and the error count grows. False when the
// result ends the transfer (too many timeouts, lost carrier); status then says why.
bool replyToBadBlock(int result, uint8_t retry, uint8_t& reply, int& errors, int& status);
