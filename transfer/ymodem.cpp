/*
 * Transfers a batch of files, each announced by a block 0 with its name, length and time, and
 * ended by an empty block 0. The sender walks the wildcard matches: wait for the start byte, send
 * the header, wait for the start byte again, send the data. The receiver alternates between a
 * header phase, which creates the file, and a data phase, which fills, closes and trims it. In
 * streaming mode a different start byte is used and blocks are not acknowledged one by one. The
 * first failure ends the whole batch.
 */
#include "transfer/ymodem.h"

#include <cstdio>
#include <cstring>

#include "serial/uart_driver.h"
#include "transfer/block_engine.h"
#include "transfer/file_info_block.h"
#include "transfer/protocol_list.h"
#include "transfer/status_window.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

namespace {

constexpr int kBitsPerByte = 13;
constexpr int kPathSize = 256;

// Both sides derive the byte from the same flag, so sender and receiver must be set to the same
// mode.
uint8_t startByte(bool streaming) { return streaming ? kStreamStart : kCrcStart; }

// Sends block 0 until the receiver takes it; in G mode it is taken at once. `last` marks
// the empty block 0 that ends the batch.
bool sendHeader(const uint8_t* header, bool last, bool streaming, int& status, int& errors) {
  // The closing 0 ends the list, which waitForReply takes as a string.
  const char acceptable[] = {static_cast<char>(kNak), static_cast<char>(kAck),
                             static_cast<char>(startByte(streaming)), 0};
  for (;;) {
    sendBlock(0, true, false, header);
    if (streaming) return true;
    uint8_t reply = 0;
    if (!waitForReply(reply, status, errors, kCheckCrc16, acceptable)) {
      // A receiver may hang up right after acknowledging the end of the batch; its ACK can
      // still be on its way in when the carrier drop is seen.
      return last && status == -kStatusLostCarrier && readByteTimed(1) == kAck;
    }
    if (reply == kAck) return true;
    // NAK or the start byte instead of ACK means the header was not taken, so it is sent again;
    // the tenth such answer cancels the batch.
    ++errors;
    status = kStatusWaitingAck;
    if (errors >= 10) {
      sendCancelSequence();
      status = -kStatusTooManyErrors;
      return false;
    }
    showTransferStatus(errors, kCheckCrc16, status);
  }
}

}  // namespace

int ymodemSend(const char* pattern, bool streaming) {
  const char start[] = {static_cast<char>(startByte(streaming)), 0};
  int status = 0, errors = 0;
  bool ok = false;
  for (;;) {
    showTransferEstimate(0, kBitsPerByte);
    showTransferFileName("", kDirectionSend);
    char path[kPathSize];
    // When no file is left, the pass still runs with file null, because the receiver has to be
    // sent the empty header. A pattern that matches nothing therefore sends just that header and
    // can still return 0.
    bool more = nextMatchingFile(pattern, path);
    TransferFile* file = nullptr;
    if (more) {
      showTransferFileName(path, kDirectionSend);
      if (!openTransferFile(file, path, "rb")) {
        status = -kStatusFileError;
        // The receiver is waiting for a header at this point and has to be told that none will
        // come.
        sendCancelSequence();
        break;
      }
      showTransferEstimate(openFileLength(file), kBitsPerByte);
    }
    errors = 0;
    showTransferStatus(errors, kCheckCrc16, status);
    // The zero fill is what makes the block empty when buildFileInfoBlock is not called.
    uint8_t header[kFileInfoBlockSize] = {};
    if (more) buildFileInfoBlock(file, path, header);
    status = kStatusSending;
    uint8_t reply = 0;
    bool sent = waitForReply(reply, status, errors, kCheckCrc16, start);
    if (sent) {
      // A receiver may have repeated its start byte while waiting; left in the buffer, the extra
      // one would be read as a refusal of the header.
      purgeReceive();
      sent = sendHeader(header, !more, streaming, status, errors);
    }
    if (sent && !more) {
      status = kStatusEndOfTransfer;
      ok = true;
    } else if (sent) {
      // The receiver asks again for the data.
      sent = waitForReply(reply, status, errors, kCheckCrc16, start) &&
             sendFileBlocks(file, streaming ? 0x76 : 0x16, status);
    }
    // Reached after success and failure alike, so each opened file is closed before the loop goes
    // on or ends.
    if (file) closeTransferFile(file);
    if (!sent || !more) break;
  }
  showTransferStatus(errors, kCheckCrc16, status);
  return ok ? 0 : 1;
}

int ymodemReceive(const char* directory, bool streaming) {
  const uint8_t start = startByte(streaming);
  int status = 0, errors = 0;
  // crc and oneK are handed to waitForBlockStart for every block, and oneK then gives the size of
  // the block to be read.
  bool crc = true, oneK = true, ok = false, failed = false;
  purgeReceive();
  purgeTransmit();
  uint8_t buffer[1024];
  while (!ok && !failed) {
    // Header phase: block 0 names the next file, or is empty at the end of the batch.
    showTransferEstimate(0, kBitsPerByte);
    showTransferFileName(directory, kDirectionReceive);
    status = kStatusGettingHeader;
    uint8_t reply = start;
    char path[kPathSize] = "";
    uint32_t length = 0, fileTime = 0;
    TransferFile* file = nullptr;
    for (;;) {
      int header = waitForBlockStart(kReceiveHeaderSize, reply, -1, status, errors, crc, oneK);
      if (header == 0) {
        failed = true;
        break;
      }
      if (header == 4) {
        const uint8_t ack = kAck;  // a repeated EOT of the previous file
        sendTransferBytes(&ack, 1);
        // Counted as an error so that a sender repeating EOT without end cannot hold the loop for
        // ever.
        ++errors;
      } else {
        int result = receiveBlockBody(buffer, 0, oneK ? 1024 : 128, crc, status, errors);
        if (result == kBlockGood) {
          // A result of 0 marks the empty block 0: the batch is complete and no file is opened.
          if (parseFileInfoBlock(buffer, path, length, fileTime) == 0) {
            status = kStatusEndOfTransfer;
            if (!streaming) {
              const uint8_t ack = kAck;
              sendTransferBytes(&ack, 1);
            }
            ok = true;
            break;
          }
          // A name the confinement refused leaves path empty: nothing is created.
          if (path[0] != 0) prefixDirectory(directory, path);
          // The order matters: an empty path is refused first, then a free name is found, and only
          // then does "wb" create the file.
          if (path[0] == 0 || resolveNameCollision(path) != 0 || !openTransferFile(file, path, "wb")) {
            status = -kStatusFileError;
            failed = true;
            break;
          }
          const uint8_t ack = kAck;
          // The header is acknowledged in streaming mode too; only the empty block 0 and the data
          // blocks are treated differently there.
          sendTransferBytes(&ack, 1);
          // Retries spent on the header must not count against the data, above all in streaming
          // mode, where the limit is 0.
          errors = 0;
          showTransferFileName(path, kDirectionReceive);
          showTransferEstimate(length, kBitsPerByte);
          // The data phase opens by sending the start byte again, which the sender waits for
          // before its first data block.
          reply = start;
          break;
        }
        if (!replyToBadBlock(result, start, reply, errors, status)) {
          failed = true;
          break;
        }
      }
      if (errors > 9) {
        status = -kStatusTooManyErrors;
        failed = true;
        break;
      }
      showTransferStatus(errors, kCheckCrc16, status);
    }
    // Without a file the batch is either finished or failed, and ok and failed already say which.
    if (!file) break;

    // Data phase.
    status = kStatusReceiving;
    // Block 0 was the header, so the data starts at block 1.
    int expected = 1;
    uint32_t total = 0;
    const int64_t startTime = transferSeconds();
    const int flags = kReceiveHeaderSize | (streaming ? kReceiveNoAck : 0);
    // Streaming stops at the first error, since blocks that are not acknowledged leave no regular
    // point to ask for a repeat; otherwise nine errors are allowed.
    const int errorLimit = streaming ? 0 : 9;
    bool complete = false;
    for (;;) {
      int header = waitForBlockStart(flags, reply, -1, status, errors, crc, oneK);
      // complete stays false here, which makes the batch fail after the file has been closed.
      if (header == 0) break;
      if (header == 4) {
        status = kStatusEndOfFile;
        complete = true;
        break;
      }
      int size = oneK ? 1024 : 128;
      int result = receiveBlockBody(buffer, expected, size, crc, status, errors);
      if (result == kBlockGood) {
        if (!keepGoodBlock(file, buffer, size, total, startTime, reply, expected, errors, status)) break;
      } else if (!replyToBadBlock(result, start, reply, errors, status)) {
        break;
      }
      if (errors > errorLimit) {
        status = -kStatusTooManyErrors;
        break;
      }
      showTransferStatus(errors, kCheckCrc16, status);
    }
    // Whatever arrived stays; only a complete file is cut to its announced length.
    if (!closeTransferFile(file) && complete) {
      // Buffered data that could not be written at the close turns a complete file into a failed
      // one, so it is not trimmed either.
      status = -kStatusFileError;
      complete = false;
    }
    // Blocks have fixed sizes: a 1000-byte file sent in one 1024-byte block carries 24 bytes of
    // fill, which are cut off here. An announced length of 0 leaves the file as received.
    if (complete) setFileLength(path, length);
    // Set last, because changing the length could give the file a new time. A partial file gets
    // the announced time as well.
    setFileTime(path, fileTime);
    // Ends the outer loop; files received earlier in the batch stay on disk.
    if (!complete) failed = true;
  }
  if (failed && status != -kStatusSenderCancelled && status != -kStatusLostCarrier) sendCancelSequence();
  showTransferStatus(errors, kCheckCrc16, status);
  // 0 is returned only if the empty block 0 was reached, so a batch broken off after some good
  // files still counts as a failure.
  return ok && !failed ? 0 : 1;
}
