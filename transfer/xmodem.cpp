/*
 * Sends or receives a single file, with the block engine doing the framing. The sender lets the
 * receiver's first byte choose the check type, then passes the open file to the engine. The
 * receiver settles a free name, requests blocks and writes them until the end-of-transmission
 * header arrives. Both keep the outcome in a status code that the window shows.
 */
#include "transfer/xmodem.h"

#include "serial/uart_driver.h"
#include "transfer/block_engine.h"
#include "transfer/protocol_list.h"
#include "transfer/status_window.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

int xmodemSend(const char* path, bool oneK) {
  int status = 0, errors = 0;
  TransferFile* file = nullptr;
  if (!openTransferFile(file, path, "rb")) {
    status = -kStatusFileError;
    showTransferStatus(errors, kCheckCrc16, status);
    sendCancelSequence();
    return 1;
  }
  showTransferEstimate(openFileLength(file), 15);
  showTransferFileName(path, kDirectionSend);
  uint8_t reply = 0;
  // The receiver opens the exchange: C asks for CRC blocks, 0x15 (NAK) for checksum blocks.
  int ok = waitForReply(reply, status, errors, kCheckCrc16, "C\x15");
  if (ok) {
    // A receiver that starts with NAK gets 128-byte checksum blocks, also under 1K.
    bool crc = reply == kCrcStart;
    if (!crc) oneK = false;
    ok = sendFileBlocks(file, (crc ? kSendCrc : 0) | (oneK ? kSend1k : 0), status);
    if (ok) {
      status = kStatusEndOfTransfer;
      showTransferStatus(0, crc ? kCheckCrc16 : kCheckSum, status);
    }
  }
  closeTransferFile(file);
  return ok ? 0 : 1;
}

int xmodemReceive(char* path, bool oneK) {
  int status = 0, errors = 0;
  bool crc = true, ok = false;
  TransferFile* file = nullptr;
  // The free name must be found before the open, because "wb" would empty an existing file.
  if (resolveNameCollision(path) != 0) {
    status = -kStatusFileError;
  } else {
    showTransferFileName(path, kDirectionReceive);
    if (!openTransferFile(file, path, "wb")) status = -kStatusFileError;
  }
  if (file) {
    // Leftover bytes from before the transfer could otherwise be taken for a block header.
    purgeReceive();
    purgeTransmit();
    int expected = 1;
    uint8_t reply = kCrcStart;
    status = kStatusWaitingFile;
    // 1K: the header byte decides each block's size, so 128-byte blocks are taken too.
    int flags = kReceiveStartPhase | (oneK ? kReceiveHeaderSize : 0);
    bool large = oneK, first = true;
    uint32_t total = 0;
    int64_t start = transferSeconds();
    uint8_t buffer[1024];
    for (;;) {
      int header = waitForBlockStart(flags, reply, -1, status, errors, crc, large);
      // 0 ends the transfer without success; 4 is EOT, the regular end. Other values mean a block
      // follows, with its size in large.
      if (header == 0) break;
      if (header == 4) {
        status = kStatusEndOfTransfer;
        ok = true;
        break;
      }
      // The start phase is over once a first block header has been seen.
      flags &= ~kReceiveStartPhase;
      int size = large ? 1024 : 128;
      if (first) {
        status = kStatusReceiving;
        // The clock starts again here so that the wait for the sender does not lower the
        // characters per second.
        start = transferSeconds();
        first = false;
      }
      int result = receiveBlockBody(buffer, expected, size, crc, status, errors);
      if (result == kBlockGood) {
        if (!keepGoodBlock(file, buffer, size, total, start, reply, expected, errors, status)) break;
      } else if (!replyToBadBlock(result, crc ? kCrcStart : kNak, reply, errors, status)) {
        break;
      }
      // Nine errors are tolerated; the tenth ends the transfer.
      if (errors > 9) {
        status = -kStatusTooManyErrors;
        break;
      }
      showTransferStatus(errors, crc ? kCheckCrc16 : kCheckSum, status);
    }
    // A file whose last buffered bytes cannot be written is not a success.
    if (!closeTransferFile(file) && ok) {
      status = -kStatusFileError;
      ok = false;
    }
  }
  // A sender that has cancelled itself, or a line without carrier, gets no cancel sequence; the
  // other failures, including a file that could not be created, tell the remote to stop.
  if (!ok && status != -kStatusSenderCancelled && status != -kStatusLostCarrier) sendCancelSequence();
  showTransferStatus(errors, crc ? kCheckCrc16 : kCheckSum, status);
  return ok ? 0 : 1;
}
