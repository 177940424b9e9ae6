/*
 * Sends and receives files with the Kermit protocol, in which each packet is answered before the
 * next one goes out. Both entry points reset one global session, so only one transfer can run at a
 * time; it holds the sequence number, retry count, peer parameters and the last packet for
 * repeating. The sender goes through 'S', then 'F', 'D' and 'Z' for each file, then 'B', calling
 * next before each packet after the first and awaitAck after it. The receiver runs a three-state
 * loop that answers with 'Y' and steps the number afterwards.
 */
#include "transfer/kermit.h"

#include <cstdio>
#include <cstring>

#include "serial/uart_driver.h"
#include "transfer/kermit_packet.h"
#include "transfer/received_name.h"
#include "transfer/status_window.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_status.h"

namespace {

using namespace kermit;

constexpr int kRetryLimit = 9;
constexpr int kBitsPerByte = 15;
constexpr int kNameLimit = 12;

// One transfer's values.
struct Session {
  KermitSettings own;
  bool sevenBit = false;
  PeerParameters peer;
  int timeout = 5;
  // For the sender, the number of the packet awaiting its acknowledgement; for the receiver, the
  // number expected next. It runs from 0 to 63 and wraps.
  int n = 0;
  int retries = 0;
  int status = 0;
  // The whole packet as built, without padding. While lastLength is 0, nothing has been sent yet.
  uint8_t last[kMaxPacketBytes];
  size_t lastLength = 0;
  uint8_t read[kReadBufferSize];
  Packet packet{};
  uint32_t bytes = 0;
  int64_t start = 0;
};
Session g;

uint8_t ownPrefix() {
  int q = g.own.kermitQuoteChar;
  // 63 to 95 are refused because Kermit maps control characters there: 1 becomes 65 and 127
  // becomes 63, which could be mistaken for the prefix. A setting of 65 therefore yields '#'.
  return ((q >= 33 && q <= 62) || (q >= 96 && q <= 126)) ? static_cast<uint8_t>(q) : '#';
}

void begin(const KermitSettings& settings) {
  g = Session{};
  g.own = settings;
  g.sevenBit = settings.kermitFileFormat == 1;
  g.status = kStatusSending;
}

// Pad characters, then the packet; all of it 7-bit in ASCII format.
void transmit(const uint8_t* packet, size_t length) {
  uint8_t out[kMaxPacketBytes + 256];
  size_t n = 0;
  // Padding stops at 256 bytes, the space that out has beyond the largest packet.
  for (int i = 0; i < g.peer.padCount && n < 256; ++i) out[n++] = g.peer.padChar;
  std::memcpy(out + n, packet, length);
  n += length;
  if (g.sevenBit)
    for (size_t i = 0; i < n; ++i) out[i] &= 0x7F;
  sendTransferBytes(out, n);
}

// What goes out through here replaces the packet that resendLastPacket repeats.
void sendPacket(char type, int seq, const uint8_t* data, int length) {
  g.lastLength = buildPacket(g.last, type, seq, data, length, g.peer.eol);
  transmit(g.last, g.lastLength);
}

// A negative acknowledgement asks the peer to repeat; it is not what a later
// retransmission should repeat, so the kept packet stays.
void sendNak(int seq) {
  uint8_t packet[kMaxPacketBytes];
  transmit(packet, buildPacket(packet, 'N', seq, nullptr, 0, g.peer.eol));
}

void sendError(const char* text) {
  sendPacket('E', g.n, reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
  waitTransmitterIdle();
}

void resendLastPacket() {
  if (g.lastLength == 0) sendNak(g.n);
  else transmit(g.last, g.lastLength);
}

char readPacket() {
  int count = 0, taken = 0;
  uint8_t eol = static_cast<uint8_t>(g.own.kermitEolChar);
  while (count < kReadBufferSize) {
    int c = readByteTimed(static_cast<uint16_t>(g.timeout));
    // The time limit applies to each byte. g.packet is left from the previous read here, so after
    // 'T' its number must not be used.
    if (c < 0) return 'T';
    uint8_t b = static_cast<uint8_t>(g.sevenBit ? (c & 0x7F) : c);
    // Only the first kermitPadCount bytes can count as padding; the same value later in the packet
    // is kept as data.
    bool pad = taken < g.own.kermitPadCount && b == g.own.kermitPadChar;
    ++taken;
    if (pad) continue;
    g.read[count++] = b;
    if (b == eol) break;
  }
  g.packet = findPacket(g.read, count, static_cast<uint8_t>(g.own.kermitPacketStartChar));
  return g.packet.type;
}

const uint8_t* packetData() { return g.read + g.packet.dataStart; }

// seq is n or a later number (modulo 64, within half the range).
bool atOrAhead(int seq, int n) { return ((seq - n) & 63) < 32; }

void report() { showTransferStatus(g.retries, kCheckSum, g.status); }

bool stopRequested() {
  report();
  return checkTransferAbort(g.retries, kRetryLimit, g.status);
}

// Waits until packet n is acknowledged; false means the transfer is over and the peer has been
// sent an error packet. The number is not advanced here; the caller does that with next.
bool awaitAck() {
  while (true) {
    bool repeat = false;
    char type = readPacket();
    switch (type) {
      case 'Y':
        g.status = kStatusSending;
        // With n = 62, a 'Y' numbered 1 counts as ahead, as (1 - 62) & 63 is 3, and one numbered
        // 60 as old, as the result is 62. An old one is ignored without a resend, since it answers
        // an earlier packet.
        if (atOrAhead(g.packet.seq, g.n)) {
          g.retries = 0;
          report();
          return true;
        }
        break;
      case 'N':
        // A receiver that timed out asks for the packet after the one it took: that
        // packet was acknowledged, only the acknowledgement was lost.
        if (g.packet.seq == ((g.n + 1) & 63)) {
          g.status = kStatusSending;
          g.retries = 0;
          report();
          return true;
        }
        g.status = -kStatusTimeoutRetry;
        ++g.retries;
        if (g.packet.seq == g.n) resendLastPacket();
        break;
      case 'Q':
        ++g.retries;
        g.status = kStatusWaitingAck;
        sendNak(g.n);
        break;
      case 'E':
        g.status = -kStatusReceiverCancelled;
        report();
        sendError("Remote Timed Out!");
        return false;
      case 'T':
        // Receivers such as gkermit wait for the sender to repeat a packet that got lost
        // (or whose acknowledgement did) rather than asking for it again.
        ++g.retries;
        g.status = kStatusWaitingResponse;
        repeat = true;
        break;
      default:
        ++g.retries;
        g.status = kStatusWaitingResponse;
        break;
    }
    if (stopRequested()) {
      sendError("Remote Timed Out!");
      return false;
    }
    // Comes after the stop check, so the timeout that ends the transfer is followed by an error
    // packet and not by one more copy.
    if (repeat) resendLastPacket();
  }
}

void next() { g.n = (g.n + 1) & 63; }

// The part of a path after its last "\", "/" or ":".
const char* namePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

int buildOwnInit(uint8_t* out) {
  return buildInitData({g.own.kermitPacketSize, g.own.kermitPadCount, g.own.kermitPadChar,
                        g.own.kermitEolChar, ownPrefix()},
                       out);
}

bool sendFile(TransferFile* file, const char* path) {
  DataEncoder encoder;
  uint8_t field[kMaxPacketLength];
  // File header: the name, at most 12 characters, encoded.
  const char* name = namePart(path);
  size_t pos = 0;
  encoder.start(ownPrefix(), g.sevenBit);
  // The peer's limit also covers sequence number, type and check: a limit of 94 leaves 91 encoded
  // characters.
  int headerLimit = g.peer.maxLength - 3;
  int length = encoder.fill(field, headerLimit, [&]() {
    return pos < kNameLimit && name[pos] ? static_cast<uint8_t>(name[pos++]) : -1;
  });
  next();
  sendPacket('F', g.n, field, length);
  if (!awaitAck()) return false;

  g.bytes = 0;
  g.start = transferSeconds();
  uint8_t block[1024];
  int blockLength = 0, blockPos = 0;
  bool readError = false;
  auto source = [&]() -> int {
    // Refills when the block is used up. -1 tells the encoder to stop for both end of file and
    // read error; readError separates them for the loop below.
    if (blockPos == blockLength) {
      blockLength = readTransferBlock(file, block, sizeof block);
      blockPos = 0;
      if (blockLength <= 0) {
        readError = blockLength < 0;
        blockLength = 0;
        return -1;
      }
    }
    ++g.bytes;
    return block[blockPos++];
  };
  encoder.start(ownPrefix(), g.sevenBit);
  while (true) {
    length = encoder.fill(field, g.peer.maxLength - 4, source);
    // Tested before length, since bytes read ahead of the error may have filled part of a packet;
    // that part is dropped.
    if (readError) {
      g.status = -kStatusFileError;
      report();
      return false;
    }
    // An empty file gets here at once, so 'F' is followed directly by 'Z'.
    if (length == 0) {
      g.status = kStatusEndOfFile;
      report();
      break;
    }
    next();
    sendPacket('D', g.n, field, length);
    showTransferProgress(g.bytes, g.start);
    if (!awaitAck()) return false;
  }
  next();
  sendPacket('Z', g.n, nullptr, 0);
  return awaitAck();
}

}  // namespace

int kermitSend(KermitSettings& settings, char* path) {
  purgeTransmit();
  begin(settings);
  uint8_t init[kInitFields];
  sendPacket('S', g.n, init, buildOwnInit(init));
  waitTransmitterIdle();
  if (!awaitAck()) return 1;
  // The acknowledgement of 'S' carries the peer's parameters, and they must be taken out before
  // another read overwrites the buffer. Until now g.peer held its defaults.
  g.peer = takePeerParameters(packetData(), g.packet.dataLength);
  g.timeout = g.peer.timeout;

  char file[256];
  while (true) {
    showTransferEstimate(0, kBitsPerByte);
    showTransferFileName("", kDirectionSend);
    if (!nextMatchingFile(path, file)) break;
    TransferFile* handle = nullptr;
    if (!openTransferFile(handle, file, "rb")) {
      g.status = -kStatusFileError;
      report();
      return 1;
    }
    showTransferFileName(file, kDirectionSend);
    showTransferEstimate(openFileLength(handle), kBitsPerByte);
    g.status = kStatusSending;
    bool sent = sendFile(handle, file);
    closeTransferFile(handle);
    if (!sent) return 1;
  }
  g.status = kStatusEndOfTransfer;
  report();
  next();
  sendPacket('B', g.n, nullptr, 0);
  // The result is ignored: each file's 'Z' has been acknowledged by now, so a lost answer to 'B'
  // does not make the transfer fail.
  awaitAck();
  return 0;
}

int kermitReceive(KermitSettings& settings, char* directory) {
  begin(settings);
  purgeTransmit();
  showTransferEstimate(0, kBitsPerByte);
  showTransferFileName(directory, kDirectionReceive);
  g.status = kStatusGettingHeader;
  // 0 waits for 'S', 1 is between files, 2 has a file open for data.
  int state = 0;
  TransferFile* file = nullptr;
  char path[256];
  auto fail = [&]() {
    report();
    if (file) closeTransferFile(file);
    sendError("Remote Aborted");
    return 1;
  };
  auto acknowledge = [&](const uint8_t* data, int length) {
    sendPacket('Y', g.n, data, length);
    next();
  };
  while (true) {
    char type = readPacket();
    // The packet just acknowledged, once more: that acknowledgement was lost (senders
    // such as C-Kermit repeat a packet until it is answered), so it goes again.
    bool repeat = state != 0 && g.packet.seq == ((g.n - 1) & 63) &&
                  (type == 'S' || type == 'F' || type == 'D' || type == 'Z');
    // With n = 5 this is packet 4 again. Its data are not written a second time; only the stored
    // 'Y' is repeated. In state 0 nothing has been acknowledged, so number 63 is no repeat there.
    if (repeat) {
      ++g.retries;
      g.status = kStatusWaitingResponse;
      if (stopRequested()) return fail();
      resendLastPacket();
      continue;
    }
    switch (type) {
      case 'S': {
        g.peer = takePeerParameters(packetData(), g.packet.dataLength);
        if (state == 0) {
          g.timeout = g.peer.timeout;
          uint8_t init[kInitFields];
          acknowledge(init, buildOwnInit(init));
          state = 1;
          g.status = kStatusGettingHeader;
        }
        break;
      }
      case 'F': {
        if (state != 1) break;
        state = 2;
        g.status = kStatusReceiving;
        char name[128];
        int length = g.packet.dataLength > 91 ? 91 : g.packet.dataLength;
        if (!confineReceivedName(reinterpret_cast<const char*>(packetData()),
                                 static_cast<size_t>(length), name, sizeof name)) {
          g.status = -kStatusFileError;
          return fail();
        }
        std::snprintf(path, sizeof path, "%s%s", directory, name);
        showTransferFileName(path, kDirectionReceive);
        if (resolveNameCollision(path) != 0 || !openTransferFile(file, path, "wb")) {
          // fail closes a non-null file, so a failed open must not leave anything in it.
          file = nullptr;
          g.status = -kStatusFileError;
          return fail();
        }
        showTransferFileName(path, kDirectionReceive);
        acknowledge(nullptr, 0);
        g.bytes = 0;
        g.start = transferSeconds();
        break;
      }
      case 'D': {
        if (state != 2) break;
        // With n = 5, a packet 6 would leave a gap in the file, so the transfer fails; a packet 3
        // is ignored.
        if (g.packet.seq != g.n) {
          if (atOrAhead(g.packet.seq, g.n)) {
            g.status = -kStatusFatalError;
            return fail();
          }
          break;  // a repeat of a packet already taken
        }
        uint8_t decoded[kReadBufferSize];
        size_t count = decodeData(packetData(), static_cast<size_t>(g.packet.dataLength),
                                  g.peer.quote, decoded);
        if (!writeTransferBlock(file, decoded, static_cast<int>(count))) {
          g.status = -kStatusFileError;
          return fail();
        }
        g.bytes += static_cast<uint32_t>(count);
        g.status = kStatusReceiving;
        // In the receiver only a data packet in sequence clears the count, so retries during
        // headers add up.
        g.retries = 0;
        showTransferProgress(g.bytes, g.start);
        acknowledge(nullptr, 0);
        break;
      }
      case 'Z':
        if (state != 2) break;
        closeTransferFile(file);
        file = nullptr;
        state = 1;
        showTransferEstimate(0, kBitsPerByte);
        showTransferFileName(directory, kDirectionReceive);
        g.status = kStatusEndOfFile;
        acknowledge(nullptr, 0);
        break;
      case 'B':
        acknowledge(nullptr, 0);
        waitTransmitterIdle();
        g.status = kStatusEndOfTransfer;
        report();
        if (file) closeTransferFile(file);
        return 0;
      case 'E':
        g.status = -kStatusSenderCancelled;
        return fail();
      case 'N':
        g.status = -kStatusTimeoutRetry;
        ++g.retries;
        if (g.packet.seq == g.n) resendLastPacket();
        break;
      case 'Q':
      case 'T':
        ++g.retries;
        g.status = kStatusWaitingResponse;
        // Asks for the expected packet again. In state 0 that is number 0, which prompts a waiting
        // sender to send its 'S'.
        sendNak(g.n);
        break;
      case 'Y':
        break;
      default:
        ++g.retries;
        g.status = kStatusWaitingResponse;
        break;
    }
    if (stopRequested()) return fail();
  }
}
