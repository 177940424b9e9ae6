/*
 * Sends a text file byte by byte over the serial line and captures incoming text into a file,
 * without blocks or check values. An upload passes each file byte through the CR/LF translation,
 * echo and pacing, then looks at the remote's answer and at the local abort before taking the next
 * byte. A download first waits for the remote to speak, then translates into a small buffer that
 * is written out when full or at the end. The helpers share one status variable owned by the
 * transfer function: a helper that stops the transfer sets it, shows it and returns false.
 */
#include "transfer/ascii_transfer.h"

#include "pc/clock.h"
#include "serial/uart_driver.h"
#include "transfer/status_window.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kCtrlZ = 0x1A, kXon = 0x11, kXoff = 0x13;
constexpr int kMissLimit = 9;
constexpr int kBlankLineWidth = 78;
constexpr uint16_t kWaitSeconds = 2;

// The code tests for kStrip and kAdd only, so any other setting value behaves like kLeave.
enum : int { kLeave = 0, kStrip = 1, kAdd = 2 };

void send(uint8_t byte) { sendTransferBytes(&byte, 1); }

void pauseTenths(int tenths) {
  if (tenths > 0) pc::delayMs(static_cast<unsigned>(tenths) * 100u);
}

// There are no blocks here, so the error count is shown as 0 and no check type is given.
void report(int status) { showTransferStatus(0, kCheckNone, status); }

// The local echo shows the character from the file, not its translation: a CR that is stripped is
// still echoed and still followed by the line pause.
void sendTextChar(const AsciiSettings& s, uint8_t c) {
  uint8_t echo = c;
  if (c == kCr) {
    // A CR that directly follows a sent CR or LF ends an empty line. For CR LF CR LF the second CR
    // finds LF as the last byte, so 78 spaces go out ahead of it. This must be read before
    // anything is sent here.
    uint16_t last = lastSentByte();
    if ((last == kLf || last == kCr) && s.asciiExpandBlankLines) {
      uint8_t blanks[kBlankLineWidth];
      for (uint8_t& b : blanks) b = ' ';
      sendTransferBytes(blanks, sizeof blanks);
      if (s.asciiUploadLocalEcho)
        for (int i = 0; i < kBlankLineWidth; ++i) biosPutChar(' ');
    }
    if (s.asciiUploadCrMode == kAdd) {
      const uint8_t crlf[2] = {kCr, kLf};
      sendTransferBytes(crlf, 2);
    } else if (s.asciiUploadCrMode != kStrip) {
      send(kCr);
    }
    if (s.asciiUploadLocalEcho) biosPutChar(static_cast<char>(echo));
    pauseTenths(s.asciiLinePaceTenths);
    return;
  }
  if (c == kLf) {
    if (s.asciiUploadLfMode == kAdd) {
      const uint8_t crlf[2] = {kCr, kLf};
      sendTransferBytes(crlf, 2);
    } else if (s.asciiUploadLfMode != kStrip) {
      send(kLf);
    }
  } else {
    if (s.asciiStripHighBits) c &= 0x7F;
    echo = c;
    send(c);
  }
  if (s.asciiUploadLocalEcho) biosPutChar(static_cast<char>(echo));
  pauseTenths(s.asciiCharPaceTenths);
}

// A setting of 0 switches the abort character off, so a received NUL does not cancel.
bool isAbortChar(const AsciiSettings& s, int c) {
  return s.asciiRemoteAbortChar != 0 && c == s.asciiRemoteAbortChar;
}

// Reads in two-second steps until the pacing character arrives. A byte that is neither that nor
// the abort character counts as a miss, just like a timeout.
bool awaitPacingChar(const AsciiSettings& s, int& status) {
  status = kStatusWaitingResponse;
  report(status);
  int misses = 0;
  while (true) {
    int c = readByteTimed(kWaitSeconds);
    if (c >= 0 && c == s.asciiPacingChar) break;
    if (isAbortChar(s, c)) {
      status = -kStatusReceiverCancelled;
      report(status);
      return false;
    }
    ++misses;
    if (checkTransferAbort(misses, kMissLimit, status)) {
      report(status);
      return false;
    }
  }
  status = kStatusSending;
  report(status);
  return true;
}

// Takes what the remote sent meanwhile: its abort character, or XOFF, which holds the
// upload until XON (at most ten waits).
bool checkRemoteDuringUpload(const AsciiSettings& s, int& status) {
  int c;
  // Drains everything waiting; bytes other than the abort character and XOFF are discarded.
  while ((c = readByte()) >= 0) {
    if (isAbortChar(s, c)) {
      status = -kStatusReceiverCancelled;
      report(status);
      return false;
    }
    if (c != kXoff) continue;
    status = kStatusWaitingResponse;
    report(status);
    // Ten reads of two seconds hold the upload for about 20 seconds at most; another byte uses up
    // a read as well. Without an XON the upload then simply goes on.
    for (int reads = 0; reads < 10; ++reads) {
      int r = readByteTimed(kWaitSeconds);
      if (r == kXon) break;
      if (isAbortChar(s, r)) {
        status = -kStatusReceiverCancelled;
        report(status);
        return false;
      }
      if (checkTransferAbort(0, kMissLimit, status)) {
        report(status);
        return false;
      }
    }
  }
  status = kStatusSending;
  report(status);
  return true;
}

}  // namespace

int asciiUpload(AsciiSettings& settings, char* path) {
  const bool echo = settings.asciiUploadLocalEcho != 0;
  int status = kStatusSending;
  TransferFile* file = nullptr;
  if (!openTransferFile(file, path, "rb")) {
    report(-kStatusFileError);
    return 1;
  }
  int64_t start = transferSeconds();
  // With local echo the text itself is written to the screen, so the estimate, file name and
  // progress are left out.
  if (!echo) {
    showTransferEstimate(openFileLength(file), 15);
    showTransferFileName(path, kDirectionSend);
  }
  report(status);
  uint32_t total = 0;
  bool failed = false;
  uint8_t block[1024];
  while (!failed) {
    int count = readTransferBlock(file, block, sizeof block);
    if (count < 0) {
      status = -kStatusFileError;
      report(status);
      failed = true;
      break;
    }
    if (count == 0) break;
    for (int i = 0; i < count && !failed; ++i) {
      sendTextChar(settings, block[i]);
      if (settings.asciiPacingChar != 0) {
        // Both tests are needed: the last byte sent catches a CR expanded to CR LF, and the file
        // byte catches an LF that was stripped and never sent. With a pacing character set, XOFF
        // is not acted on, because the other branch is not taken.
        if ((lastSentByte() == kLf || block[i] == kLf) && !awaitPacingChar(settings, status))
          failed = true;
      } else if (!receiveEmpty() && !checkRemoteDuringUpload(settings, status)) {
        failed = true;
      }
      if (!failed && checkTransferAbort(0, kMissLimit, status)) {
        report(status);
        failed = true;
      }
    }
    // Counts bytes read from the file, so added or stripped characters do not change the progress.
    total += static_cast<uint32_t>(count);
    if (!echo) showTransferProgress(total, start);
  }
  if (!failed && !echo) send(kCtrlZ);
  // Lets the queued bytes leave before the caller goes on; a failed upload returns without this
  // wait.
  if (!failed) waitTransmitterIdle();
  closeTransferFile(file);
  return failed ? 1 : 0;
}

int asciiDownload(AsciiSettings& settings, char* path) {
  int status = kStatusWaitingFile;
  TransferFile* file = nullptr;
  // Has to come before the open below, because "wb" empties an existing file.
  if (resolveNameCollision(path) != 0) {
    report(-kStatusFileError);
    return 1;
  }
  showTransferFileName(path, kDirectionReceive);
  if (!openTransferFile(file, path, "wb")) {
    report(-kStatusFileError);
    return 1;
  }
  purgeTransmit();
  report(status);
  // Wake a quiet remote with a CR every two seconds, for about twenty seconds.
  int misses = 0;
  // The byte that ends this wait is already text: it stays in c and is the first one the capture
  // loop handles.
  int c = readByteTimed(kWaitSeconds);
  while (c < 0) {
    ++misses;
    if (checkTransferAbort(misses, kMissLimit, status)) {
      report(status);
      closeTransferFile(file);
      return 1;
    }
    send(kCr);
    waitTransmitterIdle();
    c = readByteTimed(kWaitSeconds);
  }

  int64_t start = transferSeconds();
  misses = 0;
  status = kStatusReceiving;
  report(status);
  // A pass starts with at most 511 bytes and adds at most two, giving 513; a closing Ctrl-Z makes
  // 514, which fits in 515.
  uint8_t buffer[512 + 3];
  int length = 0;
  uint32_t total = 0;
  bool ended = false, failed = false;
  while (true) {
    if (c < 0) {
      ++misses;
      status = kStatusWaitingResponse;
      // Silence is the normal end of a capture: ten timed-out reads, about 20 seconds, finish it
      // as a success. Ordinary text and each written block set the count back to 0.
      if (misses >= 10) ended = true;
    } else if (c == kLf || c == kCr) {
      int mode = c == kLf ? settings.asciiDownloadLfMode : settings.asciiDownloadCrMode;
      if (mode == kAdd) {
        buffer[length++] = kCr;
        buffer[length++] = kLf;
      } else if (mode != kStrip) {
        buffer[length++] = static_cast<uint8_t>(c);
      }
    } else if (c == kXon || c == kXoff) {
      // flow control, not text
    } else if (c == kCtrlZ) {
      status = kStatusEndOfTransfer;
      // The received Ctrl-Z is not stored here, since the flush below appends one for every kind
      // of ending.
      ended = true;
    } else if (isAbortChar(settings, c)) {
      status = -kStatusSenderCancelled;
      ended = failed = true;
    } else {
      misses = 0;
      buffer[length++] = static_cast<uint8_t>(settings.asciiStripHighBits ? (c & 0x7F) : c);
      status = kStatusReceiving;
    }
    if (!ended && checkTransferAbort(0, kMissLimit, status)) ended = failed = true;
    report(status);
    // A cancelled capture also comes through here, so the text received so far is kept in the file
    // although the result is 1.
    if (length > 511 || ended) {
      if (ended) buffer[length++] = kCtrlZ;
      if (!writeReceivedBlock(file, buffer, total, 0, length, start)) {
        status = -kStatusFileError;
        report(status);
        failed = true;
        break;
      }
      length = 0;
      misses = 0;
      if (ended) break;
    }
    c = readByteTimed(kWaitSeconds);
  }
  closeTransferFile(file);
  return failed ? 1 : 0;
}
