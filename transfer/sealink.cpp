/*
 * Sends and receives batches of files in numbered 128-byte blocks. On the sending side,
 * sealinkSend builds a header for each file and hands it to a WindowedSender, whose loop
 * alternates between sending what the window allows and parsing the replies that move the window.
 * When no file is left, the same path runs with an all-zero header, which comes down to a bare
 * EOT. On the receiving side, sealinkReceive waits for a header, opens the file it names, stores
 * blocks until a confirmed EOT, and starts over until an EOT arrives in place of a header.
 */
#include "transfer/sealink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "pc/idle.h"
#include "serial/uart_driver.h"
#include "transfer/block_engine.h"
#include "transfer/protocol_list.h"
#include "transfer/received_name.h"
#include "transfer/status_window.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

namespace {

constexpr int kHeaderSize = 128;
// The name occupies bytes 8 to 24 and the program name follows directly.
constexpr int kNameAt = 8, kNameEnd = 25, kProgramAt = 25;
constexpr int kWindow = 6;
constexpr int kPathSize = 256;

uint32_t littleEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void putLittleEndian(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The number is followed by its complement so the other side can tell a numbered reply from stray
// bytes: block 3 goes out as 3, 252, and block 258 as 2, 253.
void sendThree(uint8_t reply, int blockNumber) {
  const uint8_t bytes[3] = {reply, static_cast<uint8_t>(blockNumber), static_cast<uint8_t>(255 - (blockNumber & 0xFF))};
  sendTransferBytes(bytes, 3);
}

// The text after the last "\", "/" or ":".
const char* namePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The sender's side of one file: the window, the reply parser and the block numbers,
// which run on past 255 while the wire carries them modulo 256.
class WindowedSender {
 public:
  WindowedSender(TransferFile* file, bool crc, const uint8_t* header, int& status)
      : file_(file), crc_(crc), header_(header), status_(status) {
    // The block number that the EOT takes. A length of 300 gives (300 + 127) / 128 = 3 data
    // blocks, so the EOT counts as block 4. With an empty name the EOT takes number 0, the
    // header's place.
    endBlock_ = header[kNameAt] == 0 ? 0 : static_cast<int32_t>((littleEndian(header) + 127) / 128) + 1;
  }

  // Runs until the EOT itself is acknowledged, that is, until ackedBlock_ reaches endBlock_.
  // Returns 1 with status_ holding the reason when the transfer breaks off.
  int run() {
    start_ = transferSeconds();
    lastSent_ = start_;
    while (ackedBlock_ < endBlock_) {
      bool busy = sendWithinWindow();
      showTransferStatus(errors_, checkType(), status_);
      if (!takeWaitingReplies(busy)) return 1;
      if (ackedBlock_ >= endBlock_) break;
      if (checkTransferAbort(errors_, 9, status_)) {
        // A receiver may hang up right after its last ACK: take what it sent first.
        if (status_ != -kStatusLostCarrier) return 1;
        for (int byte; ackedBlock_ < endBlock_ && (byte = readByteTimed(1)) >= 0;)
          if (!takeReply(static_cast<uint8_t>(byte))) return 1;
        if (ackedBlock_ < endBlock_) return 1;
        break;
      }
      // Ten seconds without sending count as an error. lastSent_ is renewed so that the next error
      // needs another ten seconds.
      if (transferSeconds() - lastSent_ >= 10) {
        status_ = kStatusWaitingResponse;
        ++errors_;
        lastSent_ = transferSeconds();
        // What is not acknowledged after a silence goes out again.
        if (!firstReply_) nextBlock_ = ackedBlock_ + 1;
      }
      if (!busy) pc::idlePoll();
    }
    finishReply();
    return 0;
  }

  // Where the parser stands in a reply of three bytes: ACK or NAK, block number, complement.
  enum class Parser { Idle, AckSeen, NakSeen, AckNumber, NakNumber };

  bool numbered() const { return numbered_; }

 private:
  int checkType() const { return crc_ ? kCheckCrc16 : kCheckSum; }

  // Sends the next block (or the EOT) when the window has room; true when it sent.
  bool sendWithinWindow() {
    int window = sliding_ ? kWindow : 1;
    // With stop-and-wait only the block after the last acknowledged one may go. With the window
    // and block 10 acknowledged, blocks 11 to 16 may be under way.
    if (nextBlock_ > ackedBlock_ + window) return false;
    if (nextBlock_ < endBlock_) {
      status_ = kStatusSending;
      if (nextBlock_ <= 0) {
        sendBlock(0, crc_, false, header_);
        // Restarts the clock at the header, so the wait for the receiver does not lower the
        // displayed rate.
        start_ = transferSeconds();
      } else {
        // Seeks only when the block does not follow the last one read, as after a NAK. Block 3
        // starts at byte 256.
        if (nextBlock_ != lastRead_ + 1 &&
            !seekTransferFile(file_, static_cast<uint32_t>(nextBlock_ - 1) * 128)) {
          status_ = -kStatusFileError;
          return false;
        }
        uint8_t block[128];
        if (readPaddedBlock(file_, block, 128) < 0) {
          status_ = -kStatusFileError;
          return false;
        }
        lastRead_ = nextBlock_;
        sendBlock(nextBlock_ & 0xFF, crc_, false, block);
        showTransferProgress(static_cast<uint32_t>(nextBlock_) * 128, start_);
      }
    } else if (nextBlock_ == endBlock_) {
      const uint8_t eot = kEot;
      // The EOT is subject to the window like a block and is sent again when a NAK moves
      // nextBlock_ back to it.
      sendTransferBytes(&eot, 1);
      eotSent_ = true;
    }
    ++nextBlock_;
    lastSent_ = transferSeconds();
    return true;
  }

  // Every byte waiting in the receive buffer through the parser; false to end.
  bool takeWaitingReplies(bool& busy) {
    for (int byte; (byte = readByte()) >= 0;) {
      busy = true;
      if (!takeReply(static_cast<uint8_t>(byte))) return false;
    }
    return true;
  }

  // One received byte through the reply parser; false when the transfer must end.
  bool takeReply(uint8_t byte) {
    if (status_ == -kStatusFileError) return false;
    if (parser_ == Parser::AckNumber || parser_ == Parser::NakNumber) {
      bool ack = parser_ == Parser::AckNumber;
      parser_ = Parser::Idle;
      // Back to stop-and-wait unless the complement fits and takeNumberedReply turns the window on
      // again. A byte that does not fit goes on below, as it may start a reply of its own.
      sliding_ = false;
      if (byte == 255 - number_) {
        // The complement completes the reply and is not itself a reply byte.
        numbered_ = true;
        takeNumberedReply(ack, number_);
        return true;
      }
    } else if (parser_ == Parser::AckSeen || parser_ == Parser::NakSeen) {
      number_ = byte;
      parser_ = parser_ == Parser::AckSeen ? Parser::AckNumber : Parser::NakNumber;
      // From a receiver known to number its replies this byte is only a number.
      if (numbered_) return true;
    }
    if (byte == kCan) {
      // A single CAN may be line noise; the second ends the transfer.
      if (++cans_ >= 2) {
        status_ = -kStatusReceiverCancelled;
        return false;
      }
    } else {
      cans_ = 0;
    }
    if (sliding_ && parser_ != Parser::Idle) return true;
    if (byte == kAck) {
      // In the window an ACK counts only once its number is in, so here it moves nothing. In
      // stop-and-wait it can only mean the one outstanding block.
      if (!sliding_) ++ackedBlock_;
      firstReply_ = false;
      errors_ = 0;
      parser_ = Parser::AckSeen;
    } else if (byte == kNak || byte == kCrcStart) {
      // The first request picks the check: "C" means CRC, NAK means checksum. It is no error, and
      // neither is a NAK after the EOT, which the receiver sends to have the EOT repeated.
      if (firstReply_) crc_ = byte == kCrcStart;
      else if (!eotSent_) ++errors_;
      firstReply_ = false;
      // Blocks still queued would reach the receiver ahead of the one it asked for, so they are
      // dropped before going back.
      purgeTransmit();
      pc::delayMs(6);
      if (!sliding_) nextBlock_ = ackedBlock_ + 1;
      parser_ = Parser::NakSeen;
    }
    return true;
  }

  void takeNumberedReply(bool ack, uint8_t b) {
    // Recovers the full block number from its low byte as the nearest one at or below nextBlock_.
    // With nextBlock_ at 260, a 2 means 260 - (258 & 255) = 258. A 10 would mean block 10, which
    // lies 128 or more behind and is ignored as stale.
    int32_t n = nextBlock_ - ((nextBlock_ - b) & 0xFF);
    if (n < 0 || n > nextBlock_ || n <= nextBlock_ - 128) return;
    if (ack) {
      if (n > ackedBlock_) ackedBlock_ = n;
      sliding_ = true;
    } else {
      nextBlock_ = n;
      // After four counted errors without an ACK, or once the EOT is out, blocks go one at a time.
      sliding_ = errors_ < 4 && !eotSent_;
    }
  }

  // The number and complement after the last ACK belong to this file: take them here
  // so the next file's parser does not read them as replies.
  void finishReply() {
    if (!numbered_ || parser_ == Parser::Idle) return;
    // After the ACK itself two bytes are still to come, after its number only the complement. A
    // silence of two seconds ends the wait.
    for (int i = parser_ == Parser::AckSeen || parser_ == Parser::NakSeen ? 2 : 1; i > 0; --i)
      if (readByteTimed(2) < 0) break;
  }

  TransferFile* file_;
  bool crc_;
  const uint8_t* header_;
  int& status_;
  // ackedBlock_ is -1 because the header is block 0. With nextBlock_ at 1 the window is shut, so
  // nothing goes out until the receiver's first request sets nextBlock_ to 0.
  int32_t ackedBlock_ = -1, nextBlock_ = 1, endBlock_ = 0, lastRead_ = 0;
  bool sliding_ = false, firstReply_ = true, eotSent_ = false, numbered_ = false;
  int errors_ = 0, cans_ = 0;
  Parser parser_ = Parser::Idle;
  uint8_t number_ = 0;
  int64_t start_ = 0, lastSent_ = 0;
};

}  // namespace

namespace {

// A receiver that never numbered a reply is a plain Xmodem receiver: it takes one file
// and is gone, so nothing would answer the end of the batch.
bool g_plainReceiver = false;

}  // namespace

int sendWindowed(TransferFile* file, bool crc, const uint8_t* header, int& status) {
  WindowedSender sender(file, crc, header, status);
  int result = sender.run();
  // Set anew for every file, and only after success, because sealinkSend consults it before going
  // on to the next one.
  g_plainReceiver = result == 0 && !sender.numbered();
  return result;
}

// A lone EOT may be a damaged byte, so it is believed only when repeated on request. A timeout or
// other byte returns 0, which the callers count as an error before waiting on.
int verifyEndOfFile(bool crc, int blockNumber) {
  sendThree(crc ? kCrcStart : kNak, blockNumber);
  if (readByteTimed(20) != kEot) return 0;
  sendThree(kAck, blockNumber);
  pc::delayMs(2000);
  return 1;
}

int sealinkSend(const char* pattern) {
  int status = 0;
  for (;;) {
    showTransferEstimate(0, 13);
    showTransferFileName("", kDirectionSend);
    char path[kPathSize];
    bool more = nextMatchingFile(pattern, path);
    TransferFile* file = nullptr;
    uint8_t header[kHeaderSize] = {};
    if (more) {
      showTransferFileName(path, kDirectionSend);
      if (!openTransferFile(file, path, "rb")) {
        status = -kStatusFileError;
        showTransferStatus(0, kCheckCrc16, status);
        sendCancelSequence();
        return 1;
      }
      uint32_t length = openFileLength(file);
      showTransferEstimate(length, 13);
      uint32_t time = openFileTime(file);
      putLittleEndian(header, length);
      // Times before 1980 cannot be expressed in the header and are sent as 0.
      putLittleEndian(header + 4, time > kSealinkEpochOffset ? time - kSealinkEpochOffset : 0);
      // The name field holds 16 characters and its NUL.
      const char* name = namePart(path);
      std::memcpy(header + kNameAt, name, std::min<size_t>(std::strlen(name), kNameEnd - kNameAt - 1));
      std::memcpy(header + kProgramAt, "Vortel", 6);
      status = kStatusSending;
    } else {
      status = kStatusEndOfTransfer;
    }
    int failed = sendWindowed(file, true, header, status);
    // With the carrier gone there is nobody left to cancel.
    if (failed && status != -kStatusLostCarrier) sendCancelSequence();
    showTransferStatus(0, kCheckCrc16, status);
    if (file) closeTransferFile(file);
    if (failed) return 1;
    if (!more) return 0;
    if (g_plainReceiver) {
      status = kStatusEndOfTransfer;
      showTransferStatus(0, kCheckCrc16, status);
      return 0;
    }
  }
}

int sealinkReceive(const char* directory) {
  int status = 0, errors = 0;
  bool crc = true, oneK = false, over = false, failed = false;
  purgeReceive();
  purgeTransmit();
  // Captures crc by reference, so the reply follows when waitForBlockStart changes the check type.
  auto badReply = [&] { return crc ? kCrcStart : kNak; };
  uint8_t header[kHeaderSize], buffer[128];
  while (!over && !failed) {
    showTransferEstimate(0, 15);
    showTransferFileName(directory, kDirectionReceive);
    status = kStatusGettingHeader;
    uint8_t reply = badReply();
    errors = 0;
    char path[kPathSize] = "";
    TransferFile* file = nullptr;
    while (!file) {
      int got = waitForBlockStart(kReceiveStartPhase | kReceiveEotToCaller, reply, 0, status, errors, crc, oneK);
      if (got == 0) {
        failed = true;
        break;
      }
      if (got == 4) {
        if (verifyEndOfFile(crc, 0)) {
          status = kStatusEndOfTransfer;
          over = true;
          break;
        }
        ++errors;
        reply = badReply();
      } else {
        int result = receiveBlockBody(header, 0, 128, crc, status, errors);
        if (result == kBlockGood) {
          // This ACK is carried into the data loop, where lastGood is 0, so it names the header
          // block.
          reply = kAck;
          if (header[kNameAt] != 0) {
            if (confineReceivedName(reinterpret_cast<const char*>(header + kNameAt), kNameEnd - kNameAt, path,
                                    sizeof path))
              prefixDirectory(directory, path);
            // A refused name leaves path empty, which ends the batch like a file that cannot be
            // opened.
            if (path[0] == 0 || resolveNameCollision(path) != 0 || !openTransferFile(file, path, "wb")) {
              status = -kStatusFileError;
              failed = true;
              break;
            }
            errors = 0;
            showTransferFileName(path, kDirectionReceive);
            showTransferEstimate(littleEndian(header), 15);
          }
        } else if (!replyToBadBlock(result, badReply(), reply, errors, status)) {
          failed = true;
          break;
        }
      }
      if (errors > 9) {
        status = -kStatusTooManyErrors;
        failed = true;
        break;
      }
      showTransferStatus(errors, crc ? kCheckCrc16 : kCheckSum, status);
    }
    // No file means that the batch ended or failed; both flags are already set.
    if (!file) break;

    status = kStatusReceiving;
    uint32_t total = 0;
    const int64_t start = transferSeconds();
    int expected = 1, lastGood = 0;
    bool complete = false;
    for (;;) {
      // An ACK names the last good block; a NAK names the block wanted next, which is
      // where the sender goes back to.
      int got = waitForBlockStart(kReceiveEotToCaller, reply, reply == kAck ? lastGood : expected, status, errors,
                                  crc, oneK);
      if (got == 0) break;
      if (got == 4) {
        if (verifyEndOfFile(crc, expected)) {
          status = kStatusEndOfFile;
          complete = true;
          break;
        }
        ++errors;
        reply = badReply();
      } else {
        int result = receiveBlockBody(buffer, expected, 128, crc, status, errors);
        if (result == kBlockGood) {
          lastGood = expected;
          if (!keepGoodBlock(file, buffer, 128, total, start, reply, expected, errors, status)) break;
        } else if (!replyToBadBlock(result, badReply(), reply, errors, status)) {
          break;
        }
      }
      if (errors > 9) {
        status = -kStatusTooManyErrors;
        break;
      }
      showTransferStatus(errors, crc ? kCheckCrc16 : kCheckSum, status);
    }
    // The close must stay the first operand: it has to run for incomplete files too. A failed
    // close may mean lost data, so the file no longer counts as complete.
    if (!closeTransferFile(file) && complete) {
      status = -kStatusFileError;
      complete = false;
    }
    // Cuts the padding off the last block: 300 bytes arrive as 384. An incomplete file keeps the
    // length it reached. The time is set last, since changing the length can alter it.
    if (complete) setFileLength(path, littleEndian(header));
    setFileTime(path, littleEndian(header + 4) + kSealinkEpochOffset);
    if (!complete) failed = true;
  }
  if (failed && status != -kStatusSenderCancelled && status != -kStatusLostCarrier) sendCancelSequence();
  showTransferStatus(errors, crc ? kCheckCrc16 : kCheckSum, status);
  return failed ? 1 : 0;
}
