// The receiving side: capability exchange, file headers, the data stream from the
// position we ask for, crash recovery and the session end.
#include <cstring>

#include "transfer/file_info_block.h"
#include "transfer/status_window.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem.h"
#include "transfer/zmodem_frame.h"

namespace {

constexpr int kMaxErrors = 10;
constexpr int kTooManyErrors = -4;
constexpr int kFileFailed = -21;  // already reported and aborted
constexpr int kBufferSize = 1024;

struct Receiver {
  uint8_t buffer[kBufferSize + 4];
  int status = 0;
  int errors = 0;
};

void show(const Receiver& r) { showTransferStatus(r.errors, zmodemCheckType(), r.status); }

void sendHexWithPosition(int type, uint32_t position) {
  storePosition(position);
  sendHexHeader(type);
}

uint8_t capabilities() {
  const ZmodemLink& link = zmodemLink();
  uint8_t caps = CANBRK | CANOVIO;
  if (link.useCrc32) caps |= CANFC32;
  if (link.canFullDuplex) caps |= CANFDX;
  return caps;
}

// Reads the subpacket that follows a header; true when it ended with ZCRCW.
bool readClosingSubpacket(Receiver& r, int maximum, int& count) {
  int status = r.status;
  return receiveDataSubpacket(r.buffer, maximum, count, status) == kGotCrcW;
}

int receiverHandshake(Receiver& r, int type) {
  ZmodemLink& link = zmodemLink();
  r.status = kStatusWaitingFile;
  std::memset(link.attention, 0, sizeof link.attention);
  link.escapeAllControls = false;
  r.errors = 0;
  bool sendInit = true;
  for (;;) {
    if (sendInit) {
      std::memset(link.txHeader, 0, 4);
      link.txHeader[ZF0] = capabilities();
      sendHexHeader(type);
      type = ZRINIT;  // a ZSKIP goes out once
    }
    sendInit = false;
    int h = receiveHeader();
    int count = 0;
    switch (h) {
      case ZSINIT:
        link.escapeAllControls = (link.rxHeader[ZF0] & ESCCTL) != 0;
        if (readClosingSubpacket(r, sizeof link.attention, count)) {
          std::memset(link.attention, 0, sizeof link.attention);
          std::memcpy(link.attention, r.buffer, static_cast<size_t>(count));
          sendHexWithPosition(ZACK, 1);
        } else {
          sendHexWithPosition(ZNAK, 0);
          ++r.errors;
        }
        break;
      case ZFILE:
        link.fileFlags[0] = link.rxHeader[ZF0];
        link.fileFlags[1] = link.rxHeader[ZF1];
        link.fileFlags[2] = link.rxHeader[ZF2];
        std::memset(r.buffer, 0, sizeof r.buffer);
        if (readClosingSubpacket(r, kBufferSize, count)) return ZFILE;
        sendHexWithPosition(ZNAK, 0);
        ++r.errors;
        break;
      case ZFIN:
        return ZCOMPL;
      case ZCOMMAND:
        // A remote command is acknowledged as done and never run.
        if (!readClosingSubpacket(r, kBufferSize, count)) {
          sendHexWithPosition(ZNAK, 0);
          ++r.errors;
          break;
        }
        sendHexWithPosition(ZCOMPL, 0);
        for (int i = 0; i < 20 && receiveHeader() != ZFIN; ++i) {
        }
        return ZCOMPL;
      case ZFREECNT:
        sendHexWithPosition(ZACK, 0);
        break;
      case ZCOMPL:
        break;
      case ZCAN:
      case kEscPressed:
      case kCarrierLost:
        return h;
      default:
        ++r.errors;
        sendInit = true;
        break;
    }
    show(r);
    if (r.errors >= kMaxErrors) return kTooManyErrors;
  }
}

// The sender's cancel (ZCAN), Esc, or else a lost carrier ends a file's data: the status
// for it, and the code passed on.
int dataEnded(Receiver& r, int h) {
  if (h != ZCAN && h != kEscPressed) h = kCarrierLost;
  r.status = h == ZCAN ? -kStatusSenderCancelled : h == kEscPressed ? -kStatusYouCancelled : -kStatusLostCarrier;
  return h;
}

// The data of one file from `offset`: ZEOF, ZSKIP or a failure code.
int receiveFileData(Receiver& r, TransferFile* file, uint32_t offset) {
  const ZmodemLineIo& io = zmodemLineIo();
  uint32_t rxPos = offset;
  r.errors = 0;
  r.status = kStatusReceiving;
  const int64_t start = transferSeconds();
  // One more error on this position: the attention string (while it may still help) and
  // a new ZRPOS, or the end when there were too many.
  auto countError = [&](int status, bool attention) {
    ++r.errors;
    if (status) r.status = status;
    if (attention && r.errors < kMaxErrors) sendAttention();
  };
  for (;;) {
    if (r.errors >= kMaxErrors) {
      r.status = -kStatusTooManyErrors;
      show(r);
      return kTooManyErrors;
    }
    sendHexWithPosition(ZRPOS, rxPos);
    bool resync = false;
    while (!resync) {
      int h = receiveHeader();
      switch (h) {
        case ZDATA: {
          if (headerPosition() != rxPos) {
            countError(-kStatusPositionError, true);
            resync = true;
            break;
          }
          bool nextHeader = false;
          while (!nextHeader && !resync) {
            int count = 0;
            int end = receiveDataSubpacket(r.buffer, kBufferSize, count, r.status);
            if (end >= kGotCrcE) {
              if (!writeReceivedBlock(file, r.buffer, rxPos, offset, count, start)) {
                abortZmodem();
                r.status = -kStatusFileError;
                show(r);
                return kFileFailed;
              }
              r.errors = 0;
              // Esc between the subpackets of a stream that never pauses.
              if (io.escPressed()) return dataEnded(r, kEscPressed);
              if (end == kGotCrcQ || end == kGotCrcW) {
                sendHexWithPosition(ZACK, rxPos);
                if (end == kGotCrcW) sendRawByte(0x11);
              }
              if (end == kGotCrcE || end == kGotCrcW) nextHeader = true;
              continue;
            }
            switch (end) {
              case kBadFrame:
                countError(0, true);
                resync = true;
                break;
              case kTimedOut:
                countError(kStatusWaitingResponse, false);
                resync = true;
                break;
              default:  // the sender's cancel, Esc, a lost carrier
                return dataEnded(r, end);
            }
          }
          break;
        }
        case ZEOF:
          if (headerPosition() == rxPos) {
            r.status = kStatusEndOfFile;
            show(r);
            return ZEOF;
          }
          ++r.errors;  // an old ZEOF from before our ZRPOS
          break;
        case ZFILE: {
          int count = 0;
          readClosingSubpacket(r, kBufferSize, count);
          resync = true;
          break;
        }
        case ZSKIP:
          r.status = -kStatusRemoteSkipped;
          show(r);
          return ZSKIP;
        case ZNAK:
        case kTimedOut:
          countError(kStatusWaitingResponse, false);
          resync = true;
          break;
        case kBadFrame:
          countError(0, true);
          resync = true;
          break;
        case kStrayFrameEnd:
          // The end of a subpacket sent before the sender saw our ZRPOS: its answer is
          // still to come. Another ZRPOS now would only start one more stale stream.
          break;
        case kEscPressed:
        case kCarrierLost:
        case ZCAN:
          return dataEnded(r, h);
        default:
          return kBadFrame;
      }
      show(r);
      if (r.errors >= kMaxErrors) break;
    }
  }
}

void receiverFinish() {
  const ZmodemLineIo& io = zmodemLineIo();
  for (int i = 0; i < 4; ++i) {
    sendHexWithPosition(ZFIN, 0);
    int c = io.readWatched(zmodemLink().receiveTimeout);
    if (c == 'O') {
      io.readTimed(1);
      return;
    }
    if (c < 0) return;
  }
}

// Opens the file the header announced: appending to an interrupted copy when crash
// recovery applies, else under a free name. False when it cannot be opened.
bool checkResume(char* path, uint32_t length, uint32_t fileTime, TransferFile*& file,
                 uint32_t& offset) {
  const ZmodemLink& link = zmodemLink();
  offset = 0;
  if (link.fileFlags[0] == ZCRESUM || link.receiveCrashRecovery) {
    uint32_t size = pathFileSize(path);
    if (size > 0 && pathFileTime(path) == fileTime && size < length) {
      offset = size;
      return openTransferFile(file, path, "a+b");
    }
  }
  if (resolveNameCollision(path) != 0) return false;
  return openTransferFile(file, path, "wb");
}

}  // namespace

int zmodemReceive(TransferContext& context, char* directory) {
  zmodemInit(context.zmodem);
  Receiver r;
  int nextType = ZRINIT;
  for (;;) {
    showTransferEstimate(0, 11);
    showTransferFileName(directory, kDirectionReceive);
    int result = receiverHandshake(r, nextType);
    nextType = ZRINIT;
    if (result == ZFILE) {
      char name[256];
      uint32_t length = 0, fileTime = 0;
      int first = parseFileInfoBlock(r.buffer, name, length, fileTime);
      if (first == 0) {
        r.status = kStatusEndOfFile;
        show(r);
        return 0;
      }
      if (name[0] == '\0') {
        // A name that cannot be stored inside the download directory: refused.
        r.status = -kStatusRemoteSkipped;
        show(r);
        nextType = ZSKIP;
        continue;
      }
      char path[256];
      std::strcpy(path, name);
      prefixDirectory(directory, path);
      TransferFile* file = nullptr;
      uint32_t offset = 0;
      if (!checkResume(path, length, fileTime, file, offset)) {
        r.status = -kStatusFileError;
        show(r);
        abortZmodem();
        return 1;
      }
      showTransferFileName(path, kDirectionReceive);
      showTransferEstimate(length > offset ? length - offset : 0, 11);
      result = receiveFileData(r, file, offset);
      closeTransferFile(file);
      if (result >= 0 && result != ZNAK && result != ZABORT && result != ZFERR &&
          result != ZCAN)
        setFileLength(path, length);
      setFileTime(path, fileTime);
    }
    switch (result) {
      case ZEOF:
      case ZSKIP:
        break;
      case ZFIN:
      case ZCOMPL:
        r.status = kStatusEndOfTransfer;
        show(r);
        receiverFinish();
        return 0;
      case kTooManyErrors:
        abortZmodem();
        r.status = -kStatusTooManyErrors;
        showTransferStatus(10, zmodemCheckType(), r.status);
        return 1;
      case kFileFailed:
        return 1;
      case kEscPressed:
        abortZmodem();
        r.status = -kStatusYouCancelled;
        show(r);
        return 1;
      case kCarrierLost:
        r.status = -kStatusLostCarrier;
        show(r);
        return 1;
      case kTimedOut:
      case ZABORT:
      case ZFERR:
      case ZCAN:
        r.status = -kStatusSenderCancelled;
        show(r);
        return 1;
      default:
        abortZmodem();
        r.status = -kStatusFatalError;
        show(r);
        return 1;
    }
  }
}
