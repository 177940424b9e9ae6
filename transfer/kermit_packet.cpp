/*
 * Turns data bytes into checked packets and back; only DataEncoder keeps state between calls. On
 * the way out, DataEncoder::fill passes bytes through encodeByte into a field ready for
 * buildPacket. On the way in, findPacket returns where the data field lies in the read buffer, and
 * decodeData restores its bytes. Both ways depend on the prefix, which the init fields carry
 * between the two sides.
 */
#include "transfer/kermit_packet.h"

namespace kermit {

// Folds bits 6 and 7 of the sum into its low six, so they still count in a one-character check. A
// sum of 200 gives 200 + 3 = 203, then 203 & 63 = 11, sent as 43, a "+".
uint8_t blockCheck(const uint8_t* chars, size_t count) {
  unsigned s = 0;
  for (size_t i = 0; i < count; ++i) s += chars[i];
  s &= 0x0FFF;
  return tochar(static_cast<int>((s + ((s >> 6) & 3)) & 0x3F));
}

size_t buildPacket(uint8_t* out, char type, int seq, const uint8_t* data, int dataLength,
                   uint8_t eol) {
  if (dataLength < 0) dataLength = 0;
  if (dataLength > kMaxPacketLength - 3) dataLength = kMaxPacketLength - 3;
  size_t n = 0;
  out[n++] = kSoh;
  out[n++] = tochar(dataLength + 3);
  out[n++] = tochar(seq & 63);
  out[n++] = static_cast<uint8_t>(type);
  for (int i = 0; i < dataLength; ++i) out[n++] = data[i];
  out[n] = blockCheck(out + 1, n - 1);
  ++n;
  out[n++] = eol;
  return n;
}

Packet findPacket(const uint8_t* buffer, int count, uint8_t startChar) {
  // Noise before a packet may hold the start character too, so every candidate is tried.
  for (int mark = 0; mark < count; ++mark) {
    if (buffer[mark] != startChar) continue;
    // The shortest packet is MARK, LEN, SEQ, TYPE and CHECK, so no later mark can fit either.
    if (mark + 4 >= count) break;
    int dataLength = unchar(buffer[mark + 1]) - 3;
    if (dataLength < 0) continue;
    int check = mark + 4 + dataLength;
    if (check >= count) continue;
    if (blockCheck(buffer + mark + 1, static_cast<size_t>(check - mark - 1)) != buffer[check])
      continue;
    return {static_cast<char>(buffer[mark + 3]), unchar(buffer[mark + 2]) & 63, mark + 4,
            dataLength};
  }
  return {'Q', 0, 0, 0};
}

int encodeByte(uint8_t byte, uint8_t prefix, uint8_t out[2]) {
  uint8_t low = byte & 0x7F;
  if (low < 32 || low == 127) {
    out[0] = prefix;
    out[1] = ctl(byte);
    return 2;
  }
  if (low == prefix) {
    out[0] = prefix;
    out[1] = byte;
    return 2;
  }
  out[0] = byte;
  return 1;
}

size_t decodeData(const uint8_t* data, size_t count, uint8_t prefix, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t c = data[i];
    if (c == prefix) {
      if (++i >= count) break;
      c = data[i];
      uint8_t low = c & 0x7F;
      // In this range ctl yields a control character: "M" (77) becomes 13 and "?" (63) becomes
      // 127. A prefixed "#" (35) stays itself.
      if (low >= 63 && low <= 95) c = ctl(c);
    }
    out[n++] = c;
  }
  return n;
}

void DataEncoder::start(uint8_t prefix, bool sevenBit) {
  prefix_ = prefix;
  sevenBit_ = sevenBit;
  // Drops a pair held back by an earlier fill, which would otherwise open the new data.
  pendingCount_ = 0;
}

int buildInitData(const OwnParameters& own, uint8_t out[kInitFields]) {
  int size = own.packetSize > kMaxPacketLength ? kMaxPacketLength : own.packetSize;
  out[0] = tochar(size);
  out[1] = tochar(7);
  out[2] = tochar(own.padCount);
  out[3] = ctl(static_cast<uint8_t>(own.padChar));
  out[4] = tochar(own.eolChar);
  out[5] = static_cast<uint8_t>(own.quoteChar);
  return kInitFields;
}

// A short field list is fine: each missing or out-of-range field keeps its default.
PeerParameters takePeerParameters(const uint8_t* data, int count) {
  PeerParameters p;
  if (count > 0) {
    int maxl = unchar(data[0]);
    if (maxl >= 10) p.maxLength = maxl > kMaxPacketLength ? kMaxPacketLength : maxl;
  }
  if (count > 1 && unchar(data[1]) >= 0) p.timeout = unchar(data[1]);
  if (count > 2 && unchar(data[2]) > 0) p.padCount = unchar(data[2]);
  if (count > 3) p.padChar = ctl(data[3]);
  if (count > 4) {
    int eol = unchar(data[4]);
    if (eol >= 2 && eol <= 31) p.eol = static_cast<uint8_t>(eol);
  }
  if (count > 5) {
    uint8_t q = data[5];
    if ((q >= 33 && q <= 62) || (q >= 96 && q <= 126)) p.quote = q;
  }
  return p;
}

}  // namespace kermit
