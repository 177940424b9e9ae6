/*
 * Moves files in numbered, checked blocks, with the receiver's reply bytes driving the sender. The
 * sending side loops over reading a block, framing it and waiting for a reply, and reads on only
 * after an ACK; any other accepted reply sends the same buffer again. The receiving side is a set
 * of steps for a caller's loop: wait for a header, read the body, then either keep the block or
 * choose the reply to a bad one, which goes out with the next wait for a header. The reply, error
 * count, expected number and status are the caller's variables and carry the state from step to
 * step.
 */
#include "transfer/block_engine.h"

#include <cstring>

#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "transfer/crc.h"
#include "transfer/status_window.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

namespace {

constexpr int kErrorLimit = 10;
// Results of readByteWatched that are not data; being negative, they cannot be confused with a
// received byte.
constexpr int kReadTimedOut = -1, kReadCarrierLost = -2, kReadEsc = -3;

int checkTypeOf(bool crc) { return crc ? kCheckCrc16 : kCheckSum; }

}  // namespace

// The data must hold a full 128 or 1024 bytes, as no length is passed. Just the low eight bits of
// the number are sent: block 3 goes out as 3 and 252, block 256 as 0 and 255.
void sendBlock(int blockNumber, bool crc, bool oneK, const uint8_t* data) {
  uint8_t frame[3 + 1024 + 2];
  int length = oneK ? 1024 : 128;
  frame[0] = oneK ? kStx : kSoh;
  frame[1] = static_cast<uint8_t>(blockNumber);
  frame[2] = static_cast<uint8_t>(255 - frame[1]);
  std::memcpy(frame + 3, data, static_cast<size_t>(length));
  int size = 3 + length;
  if (crc) {
    uint16_t value = 0;
    for (int i = 0; i < length; ++i) value = crc16Update(data[i], value);
    // Two zero bytes are run through after the data to complete the CRC. The receiver runs the two
    // CRC bytes through in their place and gets 0 for an intact block.
    value = crc16Update(0, crc16Update(0, value));
    frame[size++] = static_cast<uint8_t>(value >> 8);
    frame[size++] = static_cast<uint8_t>(value);
  } else {
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + data[i]);
    frame[size++] = sum;
  }
  sendTransferBytes(frame, static_cast<size_t>(size));
}

// The error count is not reset here, so timeouts add to the errors the caller has already counted
// for this block. A NAK only sets the status; counting it is left to the caller.
int waitForReply(uint8_t& reply, int& status, int& errors, int checkType, const char* acceptable) {
  int cans = 0;
  for (;;) {
    int byte = readByteWatched(10);
    if (byte == kReadEsc) {
      status = -kStatusYouCancelled;
      showTransferStatus(errors, checkType, status);
      sendCancelSequence();
      return 0;
    }
    if (byte == kReadCarrierLost) {
      status = -kStatusLostCarrier;
      showTransferStatus(errors, checkType, status);
      return 0;
    }
    if (byte == kReadTimedOut) {
      ++errors;
      if (errors >= kErrorLimit) {
        status = -kStatusTooManyErrors;
        showTransferStatus(errors, checkType, status);
        sendCancelSequence();
        return 0;
      }
      status = kStatusWaitingResponse;
    } else {
      if (byte == kAck) status = kStatusSending;
      if (byte == kNak) status = kStatusReceivedNak;
      if (byte == kCan) {
        // Two CANs are needed, so a single one produced by line noise does not end the transfer.
        // Another received byte in between resets the count, a timeout does not.
        if (++cans >= 2) {
          status = -kStatusReceiverCancelled;
          showTransferStatus(errors, checkType, status);
          return 0;
        }
      } else {
        cans = 0;
      }
      // strchr also finds the terminating NUL, so a received 0 must be excluded or it would pass
      // as an accepted reply.
      if (byte != 0 && std::strchr(acceptable, byte) != nullptr) {
        reply = static_cast<uint8_t>(byte);
        showTransferStatus(errors, checkType, status);
        return 1;
      }
    }
    showTransferStatus(errors, checkType, status);
  }
}

// Old input is dropped first so that a leftover ACK is not taken for the answer to EOT. Esc and a
// lost carrier end the attempts as well, and the caller is not told which way it ended.
void sendEndOfFile() {
  purgeReceive();
  purgeTransmit();
  for (int tries = 0; tries < 5; ++tries) {
    const uint8_t eot = kEot;
    sendTransferBytes(&eot, 1);
    waitTransmitterIdle();
    int byte = readByteWatched(5);
    if (byte == kAck || byte == kReadEsc || byte == kReadCarrierLost) return;
  }
}

int sendFileBlocks(TransferFile* file, int flags, int& status) {
  const bool crc = (flags & kSendCrc) != 0;
  const int checkType = checkTypeOf(crc);
  // Compared with "greater than" below: 0 ends the transfer at the first error, 9 at the tenth.
  const int errorLimit = (flags & kSendNoRetry) ? 0 : 9;
  int blockSize = (flags & kSend1k) ? 1024 : 128;
  int blockNumber = 0, errors = 0;
  // Starting as if a block had just been acknowledged makes the first pass read block 1.
  uint8_t reply = kAck;
  uint32_t bytes = 0;
  bool lastBlock = false;
  const int64_t start = transferSeconds();
  uint8_t buffer[1024];
  purgeReceive();
  for (;;) {
    // After any other reply this part is skipped, so buffer, number and byte count stay as they
    // were and the same block is sent again.
    if (reply == kAck) {
      errors = 0;
      int n = readPaddedBlock(file, buffer, blockSize);
      if (n < 0) {
        status = -kStatusFileError;
        showTransferStatus(errors, checkType, status);
        sendCancelSequence();
        return 0;
      }
      // Reached when the file length is an exact multiple of the block size: 2048 bytes in 1K
      // blocks are two full blocks and then an empty read.
      if (n == 0) {
        status = kStatusEndOfFile;
        break;
      }
      status = kStatusSending;
      // A short read marks the last block. With kSendShortTail, 100 remaining bytes go out in a
      // 128-byte block instead of a padded 1024-byte one.
      if (n < blockSize) {
        lastBlock = true;
        if ((flags & kSendShortTail) && n < 128) blockSize = 128;
      }
      // Numbers run from 1 to 255, then continue with 0.
      blockNumber = (blockNumber + 1) & 0xFF;
      bytes += static_cast<uint32_t>(blockSize);
    }
    sendBlock(blockNumber, crc, blockSize == 1024, buffer);
    showTransferProgress(bytes, start);
    if (flags & kSendStreaming) {
      // Streaming assumes an ACK and looks at the line only if something has arrived, which may
      // then replace the assumed reply.
      reply = kAck;
      if (checkTransferAbort(0, 0, status)) {
        if (status == -kStatusYouCancelled) sendCancelSequence();
        showTransferStatus(errors, checkType, status);
        return 0;
      }
      // The literal is split because C is a hexadecimal digit and would otherwise be read as part
      // of the \x15 escape.
      if (!receiveEmpty() && !waitForReply(reply, status, errors, checkType, "\x06\x15" "CG")) return 0;
    } else {
      if (!waitForReply(reply, status, errors, checkType, "\x06\x15" "C")) return 0;
      // Drops whatever queued up behind the accepted reply, so that it is not taken as the answer
      // to the next block.
      purgeReceive();
    }
    if (reply == kAck) {
      if (lastBlock) {
        status = kStatusEndOfFile;
        break;
      }
    } else {
      ++errors;
      status = -kStatusTimeoutRetry;
    }
    if (errors > errorLimit) {
      status = -kStatusTooManyErrors;
      showTransferStatus(errors, checkType, status);
      sendCancelSequence();
      return 0;
    }
    showTransferStatus(errors, checkType, status);
  }
  showTransferStatus(errors, checkType, status);
  sendEndOfFile();
  return 1;
}

int waitForBlockStart(int flags, uint8_t reply, int blockNumber, int& status, int& errors, bool& crc,
                      bool& oneK) {
  // Captures by reference, so a repeat after a timeout uses the reply as it is then, including the
  // change to NAK below.
  auto sendReply = [&] {
    uint8_t bytes[3];
    size_t n = 0;
    if (!(reply == kAck && (flags & kReceiveNoAck))) bytes[n++] = reply;
    if (blockNumber >= 0) {
      bytes[n++] = static_cast<uint8_t>(blockNumber);
      bytes[n++] = static_cast<uint8_t>(255 - (blockNumber & 0xFF));
    }
    sendTransferBytes(bytes, n);
  };
  sendReply();
  int cans = 0, noise = 0;
  for (;;) {
    int byte = readByteWatched(10);
    switch (byte) {
      case kSoh:
        if (flags & kReceiveHeaderSize) oneK = false;
        // Unless the header decides the size, a header for the other size is ignored and the wait
        // goes on.
        if (!oneK) return 1;
        break;
      case kStx:
        if (flags & kReceiveHeaderSize) oneK = true;
        if (oneK) return 2;
        break;
      case kEot:
        if (!(flags & kReceiveEotToCaller)) {
          const uint8_t ack = kAck;
          sendTransferBytes(&ack, 1);
        }
        return 4;
      case kCan:
        if (++cans >= 2) {
          status = -kStatusSenderCancelled;
          showTransferStatus(errors, checkTypeOf(crc), status);
          return 0;
        }
        break;
      case kReadEsc:
        status = -kStatusYouCancelled;
        showTransferStatus(errors, checkTypeOf(crc), status);
        return 0;
      case kReadCarrierLost:
        status = -kStatusLostCarrier;
        showTransferStatus(errors, checkTypeOf(crc), status);
        return 0;
      case kReadTimedOut:
        ++errors;
        status = kStatusWaitingResponse;
        // The fifth timeout switches to the checksum; the caller sees this through crc and must
        // pass it on to receiveBlockBody.
        if ((flags & kReceiveStartPhase) && errors > 4) {
          crc = false;
          reply = kNak;
        }
        if (errors >= kErrorLimit) {
          status = -kStatusTooManyErrors;
          showTransferStatus(errors, checkTypeOf(crc), status);
          return 0;
        }
        // From the fourth timeout on, an XON goes out ahead of the reply, which releases a sender
        // held by an XOFF.
        if (errors > 3) {
          const uint8_t xon = kXon;
          sendTransferBytes(&xon, 1);
        }
        sendReply();
        break;
      default:
        // Line noise: every block's worth of it counts as one error.
        if (++noise > (oneK ? 1024 : 128)) {
          ++errors;
          noise = 0;
        }
        break;
    }
    // Unlike in waitForReply, a timeout between two CANs resets the count here.
    if (byte != kCan) cans = 0;
    // Catches the limit when noise raised the count; timeouts are checked in their own case.
    if (errors > 9) {
      status = -kStatusTooManyErrors;
      showTransferStatus(errors, checkTypeOf(crc), status);
      return 0;
    }
    showTransferStatus(errors, checkTypeOf(crc), status);
  }
}

// Expects the header byte to have been read already and buffer to have room for length bytes. The
// error count is only read here; replyToBadBlock raises it. The buffer is filled before the check
// is known, so its contents count only with a good result.
int receiveBlockBody(uint8_t* buffer, int expected, int length, bool crc, int& status, int& errors) {
  status = kStatusReceiving;
  const int checkType = checkTypeOf(crc);
  // A missing byte means the sender has stopped: the block is incomplete and is asked
  // for again, rather than waiting out a timeout for every byte still missing.
  auto timedOut = [&]() -> int {
    if (!carrierDetect()) {
      status = -kStatusLostCarrier;
      showTransferStatus(errors, checkType, status);
      return kBlockCarrierLost;
    }
    // The current failure is not yet in errors, hence the + 1: with nine errors before it, this
    // one is the tenth and ends the transfer.
    if (errors + 1 > 9) {
      status = -kStatusTooManyErrors;
      showTransferStatus(errors + 1, checkType, status);
      return kBlockTooManyTimeouts;
    }
    status = -kStatusTimeoutRetry;
    showTransferStatus(errors, checkType, status);
    return kBlockCheckFailed;
  };
  int number = readByteTimed(5);
  if (number < 0) return timedOut();
  int complement = readByteTimed(2);
  if (complement < 0) return timedOut();
  uint16_t crcValue = 0;
  uint8_t sum = 0;
  for (int i = 0; i < length; ++i) {
    // Takes a byte that is already there without a timed wait; only an empty line starts the
    // two-second limit.
    int byte = readByte();
    if (byte < 0) byte = readByteTimed(2);
    if (byte < 0) return timedOut();
    buffer[i] = static_cast<uint8_t>(byte);
    crcValue = crc16Update(buffer[i], crcValue);
    sum = static_cast<uint8_t>(sum + buffer[i]);
  }
  bool checkGood;
  if (crc) {
    int high = readByteTimed(2);
    if (high < 0) return timedOut();
    int low = readByteTimed(2);
    if (low < 0) return timedOut();
    crcValue = crc16Update(static_cast<uint8_t>(low), crc16Update(static_cast<uint8_t>(high), crcValue));
    checkGood = crcValue == 0;
  } else {
    int check = readByteTimed(2);
    if (check < 0) return timedOut();
    checkGood = check == sum;
  }
  int result;
  // The order matters: a number is compared with the expected one only after its complement and
  // the data check have held. Number 5 needs complement 250. With 0 expected, 255 is the repeat,
  // because the subtraction is masked to eight bits.
  if (complement != 255 - number) result = kBlockNumberMismatch;
  else if (!checkGood) result = kBlockCheckFailed;
  else if (number == (expected & 0xFF)) result = kBlockGood;
  else if (number == ((expected - 1) & 0xFF)) result = kBlockRepeat;
  else result = kBlockOutOfSequence;
  status = result == kBlockGood ? kStatusReceiving
           : result == kBlockCheckFailed ? -kStatusCrcError : -kStatusBlockCheckFailed;
  showTransferStatus(errors, checkType, status);
  return result;
}

bool keepGoodBlock(TransferFile* file, const uint8_t* block, int size, uint32_t& total, int64_t startSeconds,
                   uint8_t& reply, int& expected, int& errors, int& status) {
  // Writing comes first: if it fails, reply and expected keep their values, so the block is not
  // acknowledged.
  if (!writeReceivedBlock(file, block, total, 0, size, startSeconds)) {
    status = -kStatusFileError;
    return false;
  }
  status = kStatusReceiving;
  reply = kAck;
  expected = (expected + 1) & 0xFF;
  errors = 0;
  return true;
}

bool replyToBadBlock(int result, uint8_t retry, uint8_t& reply, int& errors, int& status) {
  if (result == kBlockOutOfSequence || result == kBlockNumberMismatch || result == kBlockCheckFailed) {
    reply = retry;
  } else if (result == kBlockRepeat) {
    // A repeat means the sender missed the earlier ACK; asking again would only bring the same
    // block back. It still counts as an error, so endless repeats reach the limit.
    reply = kAck;
  } else {
    // Keeps the reason receiveBlockBody has already stored, such as a lost carrier. A good result
    // would also land here and end the transfer, so it must not be passed in.
    if (status >= 0) status = -kStatusTooManyErrors;
    return false;
  }
  ++errors;
  return true;
}
