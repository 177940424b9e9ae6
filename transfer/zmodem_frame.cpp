/*
 * Turns headers and data subpackets into line bytes and back. Outgoing frames are escaped into one
 * buffer and sent in one piece. Incoming bytes pass through the unescaping or stripping reader,
 * and receiveHeader leaves four checked bytes in rxHeader and the kind in rxFrameKind, which then
 * selects the CRC for the subpackets that follow. All of it shares g_link, so one transfer runs at
 * a time; zmodemInit resets it first, and txHeader must be filled before a header is sent.
 */
#include "transfer/zmodem_frame.h"

#include <cstring>

#include "pc/clock.h"
#include "pc/idle.h"
#include "pc/keyboard.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "transfer/crc.h"
#include "transfer/dispatcher.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_values.h"

namespace {

constexpr uint8_t kXon = 0x11, kXoff = 0x13, kCan = 0x18, kCr = 0x0D, kLf = 0x0A;

ZmodemLink g_link{};

// --- The driver as the frame layer's line ------------------------------------------------

void driverSend(const uint8_t* bytes, int count) {
  sendTransferBytes(bytes, static_cast<size_t>(count));
}

// The keyboard during a transfer. A real keyboard poll may sleep when the line is quiet,
// so it is made while a frame is still leaving the UART (the wait then ends with the
// next character) or at most four times a second; in between only the key buffer is
// looked at. An Esc seen meanwhile is kept until it is asked for.
bool g_escSeen = false;
uint64_t g_lastKeyPollUs = 0;

void takeKey() {
  // The key is taken out of the buffer here, so a key other than Esc is lost.
  if ((pc::readKey() & 0xFF) == 27) g_escSeen = true;
}

void pollKeyboard() {
  g_lastKeyPollUs = pc::timerMicros();
  if (pc::keyWaiting()) takeKey();
}

// Asking clears the flag, so an Esc is reported once, even one noticed earlier by driverWaitIdle.
bool driverEsc() {
  if (pc::keyInBuffer()) takeKey();
  else if (pc::timerMicros() - g_lastKeyPollUs >= 250000) pollKeyboard();
  bool esc = g_escSeen;
  g_escSeen = false;
  return esc;
}

// The transmitter is empty one or two character times after the ring: waiting for it in
// short steps keeps the line busy between frames (an idle wait may sleep for longer).
void driverWaitIdle() {
  if (!transmitterIdle()) pollKeyboard();
  const uint64_t start = pc::timerMicros();
  // Gives up after one second, so a transmitter that never empties cannot hang the transfer.
  while (!transmitterIdle() && pc::timerMicros() - start < 1000000)
    pc::idleWaitUntil(pc::timerMicros() + 100);
}

// The entries are positional and must keep the field order of ZmodemLineIo.
const ZmodemLineIo kDriverIo = {
    readByteTimed,       readByteWatched,          driverSend, driverWaitIdle,
    [] { return !receiveEmpty(); }, driverEsc, [] { return carrierDetect() != 0; },
};
const ZmodemLineIo* g_io = &kDriverIo;

// --- Output: frames are collected and handed to the line in one piece -------------------

uint8_t g_out[2 * 1024 + 64];
// A 1024-byte subpacket with every byte escaped takes 2048 bytes, plus 2 for the frame end, at
// most 8 for the CRC and 1 for XON: 2059 of the 2112 available, so it still leaves in one send.
int g_outCount = 0;
uint8_t g_lastSent = 0;  // lastSentByte while a frame is being built

// Carries over the last byte of the previous output, because the at-sign rule in needsEscape also
// holds across frames.
void beginOut() { g_lastSent = static_cast<uint8_t>(lastSentByte()); }

void flushOut() {
  if (g_outCount > 0) g_io->send(g_out, g_outCount);
  g_outCount = 0;
  setLastSentByte(g_lastSent);
}

void put(uint8_t byte) {
  // A longer frame goes out in parts instead of overrunning the buffer.
  if (g_outCount == static_cast<int>(sizeof g_out)) flushOut();
  g_out[g_outCount++] = byte;
  g_lastSent = byte;
}

bool needsEscape(uint8_t byte) {
  // Only 0x00-0x1F and 0x80-0x9F have both of these bits clear; everything else goes out as it is.
  if (byte & 0x60) return false;
  switch (byte) {
    case ZDLE: case 0x10: case 0x11: case 0x13: case 0x90: case 0x91: case 0x93:
      return true;
    case 0x0D: case 0x8D:
      // CR after an at-sign would end a session on some networks ("@" CR).
      return g_link.escapeAllControls || (g_lastSent & 0x7F) == '@';
    default:
      return g_link.escapeAllControls;
  }
}

void putEscaped(uint8_t byte) {
  if (needsEscape(byte)) {
    put(ZDLE);
    // Flipping bit 6 moves a control into the printable range: 0x18 is sent as 0x18 0x58, and
    // readEscaped flips it back.
    put(byte ^ 0x40);
  } else {
    put(byte);
  }
}

const char kHexDigits[] = "0123456789abcdef";

void putHex(uint8_t byte) {
  put(static_cast<uint8_t>(kHexDigits[byte >> 4]));
  put(static_cast<uint8_t>(kHexDigits[byte & 15]));
}

uint16_t crc16Of(uint8_t type, const uint8_t* header) {
  uint16_t crc = crc16Update(type, 0);
  for (int i = 0; i < 4; ++i) crc = crc16Update(header[i], crc);
  // Two zero bytes are run through in place of the check bytes, so that the receiver's sum over
  // header and check bytes comes out as 0.
  crc = crc16Update(0, crc);
  return crc16Update(0, crc);
}

// Sends the complement, low byte first, whereas CRC-16 goes high byte first. The receiver does not
// undo the complement but compares with kCrc32Residue.
void putCrc32Escaped(uint32_t crc) {
  crc = ~crc;
  for (int i = 0; i < 4; ++i) {
    putEscaped(static_cast<uint8_t>(crc));
    crc >>= 8;
  }
}

// --- Input -------------------------------------------------------------------------------

bool isFlowControl(int c) { return c == 0x11 || c == 0x13 || c == 0x91 || c == 0x93; }

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Read failures pass through unchanged; a character that is no hex digit, CAN included, makes a
// bad frame.
int readHexByte() {
  int high = readStripped();
  if (high < 0) return high;
  int low = readStripped();
  if (low < 0) return low;
  if (hexValue(high) < 0 || hexValue(low) < 0) return kBadFrame;
  return hexValue(high) << 4 | hexValue(low);
}

int receiveBinaryBody(uint8_t* type, bool crc32) {
  uint8_t bytes[9];
  // One type byte and four header bytes, then four or two check bytes.
  int need = crc32 ? 9 : 7;
  for (int i = 0; i < need; ++i) {
    int c = readEscaped();
    // Must come before the range test below, since kCancelled (0x200) is also above 0xFF.
    if (c == kCancelled) return ZCAN;
    if (c < 0) return c;
    if (c > 0xFF) return kBadFrame;  // a frame end inside a header
    bytes[i] = static_cast<uint8_t>(c);
  }
  if (crc32) {
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 0; i < 9; ++i) crc = crc32Update(bytes[i], crc);
    if (crc != kCrc32Residue) return kBadFrame;
  } else {
    uint16_t crc = 0;
    for (int i = 0; i < 7; ++i) crc = crc16Update(bytes[i], crc);
    if (crc != 0) return kBadFrame;
  }
  *type = bytes[0];
  // Copied only after the check has passed, so a damaged header leaves the previous rxHeader in
  // place.
  std::memcpy(g_link.rxHeader, bytes + 1, 4);
  return bytes[0];
}

int receiveHexBody() {
  uint8_t bytes[7];
  for (int i = 0; i < 7; ++i) {
    int c = readHexByte();
    if (c < 0) return c;
    bytes[i] = static_cast<uint8_t>(c);
  }
  uint16_t crc = 0;
  for (int i = 0; i < 7; ++i) crc = crc16Update(bytes[i], crc);
  if (crc != 0) return kBadFrame;
  // The line end: CR, LF and, except after ZFIN and ZACK (which carry none), an XON.
  // Waiting for an XON that never comes would stall every ZACK by a second.
  int c = g_io->readTimed(1);
  if (c >= 0 && (c & 0x7F) == kCr) {
    // The results of these reads are ignored: the header has already passed its check, and a
    // missing line end costs only the wait.
    g_io->readTimed(1);
    if (bytes[0] != ZFIN && bytes[0] != ZACK) g_io->readTimed(1);
  }
  std::memcpy(g_link.rxHeader, bytes + 1, 4);
  return bytes[0];
}

}  // namespace

ZmodemLink& zmodemLink() { return g_link; }

// Only the pointer is kept, so the table must outlive its use.
void setZmodemLineIo(const ZmodemLineIo* io) { g_io = io ? io : &kDriverIo; }
const ZmodemLineIo& zmodemLineIo() { return *g_io; }

void zmodemInit(const ZmodemSettings& settings) {
  g_link = ZmodemLink{};
  g_link.useCrc32 = settings.zmodemCrc32 != 0;
  g_link.canFullDuplex = !ctsRtsEnabled() && !dsrDtrEnabled();
  g_link.canOverlapIo = true;
  g_link.sendCrashRecovery = settings.zmodemSendCrashRecovery != 0;
  g_link.receiveCrashRecovery = settings.zmodemReceiveCrashRecovery != 0;
  g_link.receiveTimeout = currentLineSpeed() >= 4800 ? 3 : 5;
  g_link.escapeAllControls = false;
  // Forgets an at-sign sent before the session, which would otherwise have the first CR escaped.
  setLastSentByte(0);
  g_outCount = 0;
}

void sendEscaped(uint8_t byte) {
  beginOut();
  putEscaped(byte);
  flushOut();
}

// Returns without waiting for the line to empty, unlike the header and subpacket senders.
void sendRaw(const uint8_t* bytes, int count) {
  beginOut();
  for (int i = 0; i < count; ++i) put(bytes[i]);
  flushOut();
}

void sendRawByte(uint8_t byte) { sendRaw(&byte, 1); }

void sendBinaryHeader(int type) {
  beginOut();
  uint8_t t = static_cast<uint8_t>(type);
  put(ZPAD);
  put(ZDLE);
  if (g_link.useCrc32) {
    put(ZBIN32);
    putEscaped(t);
    // The CRC runs over the unescaped type and header bytes; the pad, ZDLE and kind characters
    // stay outside it.
    uint32_t crc = crc32Update(t, 0xFFFFFFFF);
    for (uint8_t b : g_link.txHeader) {
      putEscaped(b);
      crc = crc32Update(b, crc);
    }
    putCrc32Escaped(crc);
  } else {
    put(ZBIN);
    putEscaped(t);
    for (uint8_t b : g_link.txHeader) putEscaped(b);
    uint16_t crc = crc16Of(t, g_link.txHeader);
    putEscaped(static_cast<uint8_t>(crc >> 8));
    putEscaped(static_cast<uint8_t>(crc));
  }
  flushOut();
  g_io->waitIdle();
}

// Uses CRC-16 whatever useCrc32 says. Hex digits are never controls, so nothing here needs
// escaping.
void sendHexHeader(int type) {
  beginOut();
  uint8_t t = static_cast<uint8_t>(type);
  put(ZPAD);
  put(ZPAD);
  put(ZDLE);
  put(ZHEX);
  putHex(t);
  for (uint8_t b : g_link.txHeader) putHex(b);
  uint16_t crc = crc16Of(t, g_link.txHeader);
  putHex(static_cast<uint8_t>(crc >> 8));
  putHex(static_cast<uint8_t>(crc));
  put(kCr);
  put(0x8A);
  // Must match receiveHexBody, which reads no XON after these two types.
  if (type != ZFIN && type != ZACK) put(kXon);
  flushOut();
  g_io->waitIdle();
}

// The check follows useCrc32, as in sendBinaryHeader, so the setting must not change between a
// header and its data. The frame end counts in the CRC, but the ZDLE before it does not.
void sendDataSubpacket(const uint8_t* buffer, int length, uint8_t frameEnd) {
  beginOut();
  if (g_link.useCrc32) {
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 0; i < length; ++i) {
      uint8_t b = buffer[i];
      crc = crc32Update(b, crc);
      // needsEscape would say no for these bytes anyway; testing here saves the call for most
      // data.
      if (b & 0x60) put(b);
      else putEscaped(b);
    }
    put(ZDLE);
    put(frameEnd);
    putCrc32Escaped(crc32Update(frameEnd, crc));
  } else {
    uint16_t crc = 0;
    for (int i = 0; i < length; ++i) {
      crc = crc16Update(buffer[i], crc);
      putEscaped(buffer[i]);
    }
    put(ZDLE);
    put(frameEnd);
    crc = crc16Update(frameEnd, crc);
    crc = crc16Update(0, crc16Update(0, crc));
    putEscaped(static_cast<uint8_t>(crc >> 8));
    putEscaped(static_cast<uint8_t>(crc));
  }
  // Lies outside the CRC; receiveHeader skips it when looking for the next header.
  if (frameEnd == ZCRCW) put(kXon);
  flushOut();
  g_io->waitIdle();
}

// Returns 0 to 0xFF for data, 0x100 plus the character for a frame end, kCancelled, or a negative
// code. Only time-outs are noticed while reading; callers have to check Esc and carrier
// themselves.
int readEscaped() {
  for (;;) {
    int c = g_io->readTimed(g_link.receiveTimeout);
    if (c < 0) return kTimedOut;
    if (c & 0x60) return c;
    // Bare flow-control characters are dropped as line noise, because a sender escapes those that
    // belong to the data.
    if (isFlowControl(c)) continue;
    if (c != ZDLE) {
      if (g_link.escapeAllControls) continue;  // a control the sender should have escaped
      return c;
    }
    // ZDLE: the escaped byte, after up to three more CAN (five in all cancel).
    int cans = 1;
    for (;;) {
      c = g_io->readTimed(g_link.receiveTimeout);
      if (c < 0) return kTimedOut;
      if (c == kCan) {
        if (++cans == 5) return kCancelled;
        continue;
      }
      if (c == ZCRCE || c == ZCRCG || c == ZCRCQ || c == ZCRCW) return kFrameEndCode | c;
      if (c == ZRUB0) return 0x7F;
      if (c == ZRUB1) return 0xFF;
      if (isFlowControl(c)) continue;
      if (g_link.escapeAllControls && !(c & 0x60)) continue;
      // The frame ends and ZRUB codes have both bits set, so they cannot be mistaken for an
      // escaped control: 0x58 gives 0x18 and 0xD1 gives 0x91.
      if ((c & 0x60) == 0x40) return c ^ 0x40;
      return kBadFrame;
    }
  }
}

int readStripped() {
  for (;;) {
    int c = g_io->readWatched(g_link.receiveTimeout);
    if (c < 0) return c;
    c &= 0x7F;
    if (c == kXon || c == kXoff) continue;
    // Returned even when all controls are escaped, because ZDLE, which equals CAN, introduces the
    // frame kind.
    if (c == kLf || c == kCr || c == kCan) return c;
    if (c < 0x20 && g_link.escapeAllControls) continue;
    return c;
  }
}

int receiveHeader() {
  // Limits the bytes skipped in search of a header: a line speed of 9600 gives 960 + 1024 = 1984.
  long garbage = static_cast<long>(currentLineSpeed() / 10) + 1024;
  int canBudget = 5;
  g_link.rxFrameKind = 0;
  int c = 0;
  enum Step { kStart, kCanSeen, kAfterPad, kKind, kGarbage } step = kStart;
  for (;;) {
    switch (step) {
      case kStart:
        c = g_io->readWatched(g_link.receiveTimeout);
        if (c < 0) return c;
        if (c == kXon || c == 0x91) continue;
        if (c == ZPAD || c == (ZPAD | 0x80)) {
          canBudget = 5;
          step = kAfterPad;
        } else if (c == kCan) {
          step = kCanSeen;
        } else {
          step = kGarbage;
        }
        break;
      case kCanSeen:
        // Each CAN takes one from the budget, whether read here or in kStart, so the fifth returns
        // ZCAN. A pause between them does not restore it; a pad or garbage does.
        if (--canBudget <= 0) return ZCAN;
        c = g_io->readWatched(2);
        if (c == kCan) {
          if (--canBudget <= 0) return ZCAN;
          step = kStart;
        } else if (c == ZCRCW) {
          return kStrayFrameEnd;  // ZDLE ZCRCW: the end of a subpacket, not a header
        } else if (c == kTimedOut) {
          step = kStart;
        } else if (c < 0) {
          return c;
        } else {
          step = kGarbage;
        }
        break;
      case kAfterPad:
        c = readStripped();
        // Takes one pad or several, as binary headers send one and hex headers two.
        if (c == ZPAD) continue;
        if (c == ZDLE) step = kKind;
        else if (c < 0) return c;
        else step = kGarbage;
        break;
      case kKind: {
        c = readStripped();
        if (c < 0) return c;
        g_link.rxFrameKind = c;
        uint8_t type = 0;
        if (c == ZBIN || c == ZBIN32) return receiveBinaryBody(&type, c == ZBIN32);
        if (c == ZHEX) return receiveHexBody();
        g_link.rxFrameKind = 0;
        // The ZDLE after a pad is not counted, so a cancel straight after pads needs six CAN.
        step = c == kCan ? kCanSeen : kGarbage;
        break;
      }
      case kGarbage:
        if (--garbage <= 0) return kBadFrame;
        canBudget = 5;
        step = kStart;
        break;
    }
  }
}

// The data goes into the buffer before its check is known, so buffer and count may be used only
// when a frame end is returned. On success status is left alone.
int receiveDataSubpacket(uint8_t* buffer, int maximum, int& count, int& status) {
  count = 0;
  const bool crc32 = g_link.rxFrameKind == ZBIN32;
  uint32_t crc = crc32 ? 0xFFFFFFFF : 0;
  auto feed = [&](uint8_t b) {
    if (crc32) crc = crc32Update(b, crc);
    else crc = crc16Update(b, static_cast<uint16_t>(crc));
  };
  // Esc, carrier, cancel and time-out end the subpacket with their own codes.
  auto special = [&](int c) {
    // Esc and carrier come first because readEscaped reports a bare time-out in either case.
    if (g_io->escPressed()) {
      status = -19;
      return kEscPressed;
    }
    if (!g_io->carrier()) {
      status = -13;
      return kCarrierLost;
    }
    if (c == kCancelled) {
      status = -18;
      return static_cast<int>(ZCAN);
    }
    if (c == kTimedOut) {
      status = 7;
      return kTimedOut;
    }
    status = -22;
    return kBadFrame;
  };
  for (;;) {
    int c = readEscaped();
    if (c < 0 || c == kCancelled) return special(c);
    if (c > 0xFF) {
      // The cast keeps the frame end's own character, which the sender included: 0x16B feeds 0x6B.
      feed(static_cast<uint8_t>(c));
      for (int i = crc32 ? 4 : 2; i > 0; --i) {
        int k = readEscaped();
        if (k < 0 || k == kCancelled) return special(k);
        if (k > 0xFF) {  // a frame end where a check byte belongs
          status = -12;
          return kBadFrame;
        }
        feed(static_cast<uint8_t>(k));
      }
      if (crc32 ? crc == kCrc32Residue : crc == 0) return c;
      status = -12;
      return kBadFrame;
    }
    // Tested only when another data byte arrives, so with a maximum of 1024 a full subpacket and
    // its frame end pass, and a 1025th byte is refused.
    if (count >= maximum) {
      status = -22;
      return kBadFrame;
    }
    buffer[count++] = static_cast<uint8_t>(c);
    feed(static_cast<uint8_t>(c));
  }
}

// Low byte first: 0x00012345 is stored as 45 23 01 00.
void storePosition(uint32_t position) {
  for (int i = 0; i < 4; ++i) g_link.txHeader[i] = static_cast<uint8_t>(position >> (8 * i));
}

// The inverse of storePosition, but on the received header, so call it before the next
// receiveHeader replaces those bytes.
uint32_t headerPosition() {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | g_link.rxHeader[i];
  return v;
}
