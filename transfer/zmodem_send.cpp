// The sending side: the receiver's capabilities, a file header per matching file, the
// data stream with its resynchronisation and subpacket sizing, and the session end.
#include <cstring>

#include "pc/clock.h"
#include "serial/uart_driver.h"
#include "transfer/file_info_block.h"
#include "transfer/status_window.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "transfer/zmodem.h"
#include "transfer/zmodem_frame.h"

namespace {

constexpr int kBufferSize = 1024;
constexpr uint8_t kXoff = 0x13, kCan = 0x18;

// The sender's values for one transfer; the subpacket length and the negotiated
// capabilities carry over from one file to the next.
struct Sender {
  // Holds one subpacket. Subpacket lengths are kept at 1024 or less, both when the receiver's
  // length is taken over and when the length grows, so a read never runs past it.
  uint8_t buffer[kBufferSize];
  int status = 0;
  int errors = 0;
  // txPos is the next file byte to send, rxPos the position in the last header received, and
  // lastSyncPos the last position the receiver asked to go back to. subpacketStart equals txPos
  // whenever a subpacket is about to be built.
  uint32_t txPos = 0, rxPos = 0, lastAckPos = 0, lastSyncPos = 0, subpacketStart = 0;
  int repeats = 0;      // ZRPOS for the same position
  int junk = 0;         // stray bytes from the receiver during the data
  int goodRun = 0;      // error-free subpackets, modulo 5
  bool endOfFile = false;
  TransferFile* file = nullptr;
};

void show(const Sender& s) { showTransferStatus(s.errors, zmodemCheckType(), s.status); }

void discardBuffers() {
  purgeReceive();
  purgeTransmit();
}

void sendHexWithPosition(int type, uint32_t position) {
  storePosition(position);
  sendHexHeader(type);
}

// The receiver's cancel, Esc and a lost carrier end a wait for the receiver's header:
// true, with the status set and shown, when `h` is one of them.
bool waitEnded(Sender& s, int h) {
  const int status = h == ZCAN           ? kStatusReceiverCancelled
                     : h == kEscPressed  ? kStatusYouCancelled
                     : h == kCarrierLost ? kStatusLostCarrier
                                         : 0;
  if (status == 0) return false;
  // Codes that end a wait are stored negated; plain progress is stored positive.
  s.status = -status;
  show(s);
  return true;
}

// Takes up to ten headers until a ZRINIT arrives, answering the others so that the receiver tries
// again. It runs once per session, and the link values it sets then hold for every file.
bool awaitReceiverInit(Sender& s) {
  ZmodemLink& link = zmodemLink();
  s.status = kStatusWaitingResponse;
  show(s);
  for (int i = 0; i < 10; ++i) {
    int h = receiveHeader();
    if (waitEnded(s, h)) return false;
    switch (h) {
      case ZRINIT: {
        uint8_t caps = link.rxHeader[ZF0];
        // The first three capabilities can only be switched off here: each stays on if both sides
        // have it. Control escaping works the other way, so the receiver can only switch it on.
        link.canFullDuplex = link.canFullDuplex && (caps & CANFDX);
        link.canOverlapIo = link.canOverlapIo && (caps & CANOVIO);
        link.useCrc32 = link.useCrc32 && (caps & CANFC32);
        if (caps & ESCCTL) link.escapeAllControls = true;
        uint16_t length = static_cast<uint16_t>(link.rxHeader[ZP0] | link.rxHeader[ZP1] << 8);
        // Zero stays zero and sets no limit of its own; a length outside 32 to 1024 becomes 1024.
        // With ZP0 = 0 and ZP1 = 2 the length is 512 and subpackets start at 256; with a length of
        // 128 they start at 128.
        if (length != 0 && (length < 32 || length > 1024)) length = 1024;
        link.receiverBufferLength = length;
        link.subpacketLength = (length != 0 && length < 256) ? length : 256;
        s.status = kStatusSending;
        show(s);
        return true;
      }
      case ZCHALLENGE:
        // The challenge goes back byte for byte in the ZACK, so the received header is copied
        // instead of a position being stored.
        std::memcpy(link.txHeader, link.rxHeader, 4);
        sendHexHeader(ZACK);
        break;
      case ZRQINIT:
        if (link.rxHeader[ZF0] == ZCOMMAND) break;
        sendHexWithPosition(ZNAK, 0);
        break;
      case kTimedOut:
      case ZCOMMAND:
        sendHexWithPosition(ZRQINIT, 0);
        break;
      default:
        sendHexWithPosition(ZNAK, 0);
        break;
    }
  }
  s.status = -kStatusTooManyErrors;
  show(s);
  return false;
}

// Headers until one that ends the wait; every header's position goes to rxPos.
int awaitSync(Sender& s, bool ackIsEnough) {
  ZmodemLink& link = zmodemLink();
  for (;;) {
    int h = receiveHeader();
    // A negative result is no header and has no position, so rxPos keeps its last value.
    if (h >= 0) s.rxPos = headerPosition();
    switch (h) {
      case ZRINIT: case ZSKIP: case ZABORT: case ZFIN: case ZCAN:
      case kEscPressed: case kCarrierLost: case kTimedOut:
        return h;
      case ZACK:
        s.lastAckPos = s.rxPos;
        // Without ackIsEnough the ZACK must name everything sent so far. After 256 bytes from
        // position 0, a late ZACK for 0 is passed over and the wait goes on until one for 256
        // arrives.
        if (ackIsEnough || s.rxPos == s.txPos) return ZACK;
        break;
      case ZRPOS:
        // The file and all send positions move back together, so callers need only open a new
        // ZDATA frame at txPos. Clearing endOfFile lets the data loop run again even after the
        // last block was sent.
        seekTransferFile(s.file, s.rxPos);
        s.endOfFile = false;
        s.txPos = s.subpacketStart = s.lastAckPos = s.rxPos;
        // The first request for a position only records it. The fifth in a row for the same one
        // brings repeats to 4 and halves the length, say 256 to 128; each further one halves it
        // again until it is 32 or less. A request for another position does not clear repeats;
        // that happens at the growth step in sendFileData.
        if (s.rxPos == s.lastSyncPos && ++s.repeats > 3 && link.subpacketLength > 32)
          link.subpacketLength = static_cast<uint16_t>(link.subpacketLength / 2);
        s.lastSyncPos = s.rxPos;
        return ZRPOS;
      default:
        storePosition(s.txPos);
        sendBinaryHeader(ZNAK);
        break;
    }
  }
}

enum class Next { kData, kSuccess, kFailure };

// Reads what the receiver sent meanwhile: XOFF holds us up to 5 seconds, the start of a
// header is read as one; other bytes are ignored.
Next drainReceiver(Sender& s, bool ackIsEnough);

// What a header that arrived during the data means for the stream.
Next handleSync(Sender& s, int h) {
  // Taken before the switch because a ZACK clears errors: a count already above 9 still ends the
  // transfer.
  const bool tooMany = s.errors > 9;
  switch (h) {
    case kEscPressed:
      discardBuffers();
      s.status = -kStatusYouCancelled;
      return Next::kFailure;
    case kCarrierLost:
      s.status = -kStatusLostCarrier;
      return Next::kFailure;
    case kTimedOut:
      s.status = kStatusWaitingResponse;
      ++s.errors;
      break;
    // The receiver is ready for another file, so this one counts as done even if data is left.
    case ZRINIT:
      s.status = kStatusEndOfFile;
      return Next::kSuccess;
    case ZACK:
      s.errors = 0;
      s.status = kStatusSending;
      break;
    case ZSKIP:
      s.status = -kStatusRemoteSkipped;
      return Next::kSuccess;
    // awaitSync has already moved the file and the positions; here the request is only counted.
    // The tenth error without a ZACK between them gives up.
    case ZRPOS:
      s.status = -kStatusPositionError;
      ++s.errors;
      break;
    case ZCAN:
      s.status = -kStatusReceiverCancelled;
      return Next::kFailure;
    default:
      s.status = -kStatusFatalError;
      return Next::kFailure;
  }
  show(s);
  if (tooMany || s.errors > 9) {
    s.status = -kStatusTooManyErrors;
    return Next::kFailure;
  }
  // More headers may have queued up behind this one. The two functions call each other until no
  // byte is waiting or a header ends the file, so kData means the stream may go on from txPos.
  return drainReceiver(s, true);
}

Next drainReceiver(Sender& s, bool ackIsEnough) {
  const ZmodemLineIo& io = zmodemLineIo();
  while (io.bytesWaiting()) {
    int c = io.readWatched(2);
    // XOFF is also recognised with its top bit set, 0x93, as a line with parity may deliver it.
    // The byte that ends the pause is dropped.
    if (c == kXoff || c == (kXoff | 0x80)) {
      io.readTimed(5);
    } else if (c == kCan || c == ZPAD) {
      return handleSync(s, awaitSync(s, ackIsEnough));
    } else if (c == kEscPressed) {
      s.status = -kStatusYouCancelled;
      return Next::kFailure;
    }
  }
  return Next::kData;
}

// Called only when next is not kData, so false means failure.
bool finishResult(Sender& s, Next next) {
  show(s);
  return next == Next::kSuccess;
}

// Sends the file from start to its end and returns true when the receiver has taken or skipped it.
// Each pass of the outer loop opens a ZDATA frame at txPos, streams subpackets until a new header
// is needed or the file ends, and in the second case goes on to ZEOF.
bool sendFileData(Sender& s, uint32_t start) {
  ZmodemLink& link = zmodemLink();
  const ZmodemLineIo& io = zmodemLineIo();
  discardBuffers();
  seekTransferFile(s.file, start);
  const int64_t startTime = transferSeconds();
  s.txPos = s.rxPos = s.lastAckPos = s.subpacketStart = start;
  // One less than start, so the first subpacket is not taken for one that follows a
  // resynchronisation and the first ZRPOS for start is not a repeat. For start 0 it wraps to the
  // highest 32-bit value.
  s.lastSyncPos = start - 1;
  s.errors = 0;
  s.endOfFile = false;
  s.junk = 0;
  bool firstPass = true;
  for (;;) {
    // A header the receiver sent meanwhile. A lone XON (as after a ZACK) is no header
    // and must not cost a header time-out.
    if (!firstPass && io.bytesWaiting()) {
      s.junk = 0;
      Next next = drainReceiver(s, false);
      if (next != Next::kData) return finishResult(s, next);
    }
    firstPass = false;
    storePosition(s.txPos);
    sendBinaryHeader(ZDATA);
    bool newHeader = false;
    while (!newHeader && !s.endOfFile) {
      // True at the 4th, 9th, 14th error-free subpacket and so on. With a limit of 1024, a length
      // of 256 becomes 512 at the 4th and 1024 at the 9th; with a limit of 768 the second step
      // stops at 768.
      if (s.errors == 0 && ++s.goodRun % 5 == 4) {
        s.repeats = 0;
        uint16_t limit = link.receiverBufferLength ? link.receiverBufferLength : 1024;
        if (link.subpacketLength < limit) {
          int grown = link.subpacketLength * 2;
          link.subpacketLength = static_cast<uint16_t>(grown < limit ? grown : limit);
        }
      }
      int n = readTransferBlock(s.file, s.buffer, link.subpacketLength);
      if (n < 0) {
        s.status = -kStatusFileError;
        show(s);
        return false;
      }
      // A short read marks the end. A 512-byte file in 256-byte subpackets therefore gives two
      // full ones and then an empty one that closes the frame.
      if (n < link.subpacketLength) s.endOfFile = true;
      // ZCRCG keeps streaming, ZCRCE closes the frame without asking for an answer, and ZCRCW
      // closes it and waits for a ZACK. The waiting form is used when the line looks noisy, just
      // after a resynchronisation, and for a receiver with a limited buffer or without overlapped
      // input and output.
      uint8_t end = ZCRCG;
      if (s.endOfFile) end = ZCRCE;
      else if (s.junk > 3 || s.errors != 0 || s.subpacketStart == s.lastSyncPos ||
               link.receiverBufferLength != 0 || !link.canOverlapIo)
        end = ZCRCW;
      sendDataSubpacket(s.buffer, n, end);
      s.txPos += static_cast<uint32_t>(n);
      s.subpacketStart = s.txPos;
      showTransferProgress(s.txPos - start, startTime);
      if (io.escPressed()) {
        discardBuffers();
        s.status = -kStatusYouCancelled;
        show(s);
        return false;
      }
      if (end == ZCRCW) {
        s.junk = 0;
        Next next = handleSync(s, awaitSync(s, false));
        if (next != Next::kData) return finishResult(s, next);
        // ZCRCW has closed the frame, so whatever the answer was, more data needs a new ZDATA
        // header.
        newHeader = true;
        continue;
      }
      while (!newHeader && io.bytesWaiting()) {
        int c = io.readWatched(2);
        if (c == kXoff || c == (kXoff | 0x80)) {
          io.readTimed(5);
        } else if (c == kCan || c == ZPAD) {
          int h = awaitSync(s, true);
          // An acknowledgement in mid-stream needs no reply and the frame stays open.
          if (h == ZACK) continue;
          // An empty subpacket ends the running frame first; a new ZDATA header is then sent for
          // the position awaitSync has set.
          sendDataSubpacket(s.buffer, 0, ZCRCE);
          Next next = handleSync(s, h);
          if (next != Next::kData) return finishResult(s, next);
          newHeader = true;
        } else if (c == kEscPressed) {
          discardBuffers();
          s.status = -kStatusYouCancelled;
          show(s);
          return false;
        } else {
          // More than three stray bytes make the next subpacket that is not the last wait for a
          // ZACK.
          ++s.junk;
        }
      }
    }
    if (newHeader) continue;
    // Step 5: the end of the file, until the receiver confirms it.
    s.errors = 0;
    // ZEOF carries txPos, the position after the last byte sent, for the receiver to compare with
    // its own. It is repeated after a ZACK or a time-out; the tenth time-out gives up.
    for (;;) {
      storePosition(s.txPos);
      sendBinaryHeader(ZEOF);
      int h = awaitSync(s, false);
      if (h == ZRINIT) {
        s.status = kStatusEndOfFile;
        show(s);
        return true;
      }
      if (h == ZACK) continue;
      if (h == ZSKIP) {
        s.status = -kStatusRemoteSkipped;
        show(s);
        return true;
      }
      if (h == ZRPOS) {
        s.status = -kStatusPositionError;
        // A count above zero also stops subpackets from growing and makes those before the last
        // wait for an answer, until a ZACK clears it.
        ++s.errors;
        show(s);
        break;  // the data again from the asked position
      }
      if (h == kTimedOut) {
        ++s.errors;
        s.status = kStatusWaitingResponse;
        show(s);
        if (s.errors > 9) {
          s.status = -kStatusTooManyErrors;
          show(s);
          return false;
        }
        continue;
      }
      if (h == kEscPressed) s.status = -kStatusYouCancelled;
      else if (h == kCarrierLost) s.status = -kStatusLostCarrier;
      else s.status = -kStatusFatalError;
      show(s);
      return false;
    }
  }
}

// Offers one file and acts on the receiver's answer. True means the session can go on to the next
// file, whether this one was sent or skipped.
bool sendFileHeader(Sender& s, const char* path) {
  ZmodemLink& link = zmodemLink();
  uint8_t block[kFileInfoBlockSize];
  buildFileInfoBlock(s.file, path, block);
  s.status = kStatusSending;
  s.errors = 0;
  // Cleared when the next header is expected without another ZFILE: one has already begun to
  // arrive, or the receiver has just been given the file's CRC.
  bool resend = true;
  for (;;) {
    if (resend) {
      std::memset(link.txHeader, 0, 4);
      // Asks the receiver to resume a partial file; its ZRPOS then names where the data should
      // start.
      link.txHeader[ZF0] = link.sendCrashRecovery ? ZCRESUM : 0;
      sendBinaryHeader(ZFILE);
      sendDataSubpacket(block, kFileInfoBlockSize, ZCRCW);
      pc::delayMs(100);
    }
    resend = true;
    int h = receiveHeader();
    if (waitEnded(s, h)) return false;
    switch (h) {
      case ZRINIT: {
        // A ZRINIT sent before ours arrived: wait for the header behind it, if any.
        int c;
        do c = zmodemLineIo().readTimed(5);
        while (c >= 0 && c != ZPAD);
        if (c == ZPAD) resend = false;
        else ++s.errors;
        break;
      }
      case kTimedOut:
        ++s.errors;
        break;
      case ZSKIP:
        s.status = -kStatusRemoteSkipped;
        show(s);
        return true;
      case ZABORT:
      case ZFIN:
        s.status = -kStatusFatalError;
        show(s);
        return false;
      case ZRPOS: {
        uint32_t start = headerPosition();
        uint32_t length = openFileLength(s.file);
        // Only the remaining bytes count: length 1000 and start 400 give 600. The test keeps a
        // start beyond the end from wrapping the unsigned difference.
        showTransferEstimate(length > start ? length - start : 0, 11);
        return sendFileData(s, start);
      }
      case ZCRC:
        // The 32-bit CRC travels in the four header bytes that otherwise hold a position. Reading
        // the file for it does no harm, since sendFileData seeks before it sends.
        storePosition(fileCrc32(s.file));
        sendBinaryHeader(ZCRC);
        resend = false;
        break;
      default:
        break;
    }
    if (s.errors > 9) {
      s.status = -kStatusTooManyErrors;
      show(s);
      return false;
    }
    show(s);
  }
}

void senderFinish() {
  // Bounded, so a receiver that never answers ZFIN properly cannot hold the program.
  for (int i = 0; i < 10; ++i) {
    sendHexWithPosition(ZFIN, 0);
    int h = receiveHeader();
    if (h == ZFIN) {
      // The two letters tell the receiver that its ZFIN has arrived and close the session.
      sendRaw(reinterpret_cast<const uint8_t*>("OO"), 2);
      zmodemLineIo().waitIdle();
      purgeTransmit();
      return;
    }
    if (h == ZFERR || h == ZCAN || h < 0) return;
  }
}

}  // namespace

// Returns 0 when every matching file was sent or skipped, and 1 after the first failure, which
// also aborts the session. With no matching file it goes straight to the ZFIN exchange and returns
// 0.
int zmodemSend(TransferContext& context, char* pattern) {
  zmodemInit(context.zmodem);
  zmodemLink().subpacketLength = 128;
  Sender s;
  // What arrived before we started (a receiver's early ZRINIT) answers nothing of ours.
  discardBuffers();
  // Typed at a remote command line, this starts the receiving program there.
  sendRaw(reinterpret_cast<const uint8_t*>("rz\r"), 3);
  zmodemLineIo().waitIdle();
  sendHexWithPosition(ZRQINIT, 0);
  pc::delayMs(100);
  bool first = true;
  bool ok = true;
  char path[256];
  while (ok && nextMatchingFile(pattern, path)) {
    showTransferEstimate(0, 11);
    showTransferFileName("", kDirectionSend);
    showTransferFileName(path, kDirectionSend);
    if (!openTransferFile(s.file, path, "rb")) {
      s.status = -kStatusFileError;
      show(s);
      ok = false;
      break;
    }
    // The receiver's ZRINIT answers the ZRQINIT sent before the loop, so it is awaited only for
    // the first file.
    if (first && !awaitReceiverInit(s)) ok = false;
    first = false;
    if (ok) ok = sendFileHeader(s, path);
    // Reached after a failure too, so an opened file is closed before the loop ends.
    closeTransferFile(s.file);
    s.file = nullptr;
  }
  if (!ok) {
    abortZmodem();
    return 1;
  }
  s.status = kStatusEndOfTransfer;
  show(s);
  senderFinish();
  return 0;
}
