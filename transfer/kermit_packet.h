// Basic Kermit packets: the character encodings, the type-1 block check, building and
// finding packets, control prefixing of data and the send-init fields. Pure functions;
// the sessions in kermit.cpp put them on the line.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kermit {

constexpr uint8_t kSoh = 0x01;
constexpr int kMaxPacketLength = 94;     // largest LEN a basic Kermit packet can say
constexpr int kReadBufferSize = 104;     // what one packet read keeps
constexpr int kInitFields = 6;
constexpr int kMaxPacketBytes = 1 + kMaxPacketLength + 2 + 1;  // MARK .. EOL, headroom

constexpr uint8_t tochar(int x) { return static_cast<uint8_t>(x + 32); }
constexpr int unchar(uint8_t y) { return static_cast<int>(y) - 32; }
constexpr uint8_t ctl(uint8_t y) { return static_cast<uint8_t>(y ^ 0x40); }

// The check character of the characters from LEN to the end of DATA.
uint8_t blockCheck(const uint8_t* chars, size_t count);

// MARK (SOH), LEN, SEQ, TYPE, data, CHECK and `eol` into `out` (kMaxPacketBytes);
// `dataLength` is at most kMaxPacketLength - 3. Returns the number of bytes.
size_t buildPacket(uint8_t* out, char type, int seq, const uint8_t* data, int dataLength,
                   uint8_t eol);

// A packet found in what one read collected.
struct Packet {
  char type;          // the TYPE letter, or 'Q' when nothing usable was found
  int seq;
  int dataStart;      // index of the first data character in the read buffer
  int dataLength;
};
// Looks for `startChar`, then checks LEN against what was read and the block check.
Packet findPacket(const uint8_t* buffer, int count, uint8_t startChar);

// Control prefixing of one data byte with `prefix`: 1 or 2 characters into `out`.
int encodeByte(uint8_t byte, uint8_t prefix, uint8_t out[2]);
// Undoes it: `prefix` takes the next character, made a control character again when its
// low 7 bits are "?".."_", otherwise taken as it stands. Returns the bytes written to
// `out` (at most `count`). A prefix as the last character is dropped.
size_t decodeData(const uint8_t* data, size_t count, uint8_t prefix, uint8_t* out);

// Fills a data field of at most `limit` characters with encoded bytes from `source`
// (called for each byte; -1 at the end). A pair that would pass the limit is kept
// whole for the next field.
class DataEncoder {
 public:
  // The prefix this side uses for its data, and whether bit 7 is cleared first.
  void start(uint8_t prefix, bool sevenBit);
  template <class Source>
  int fill(uint8_t* field, int limit, Source&& source) {
    int n = 0;
    while (true) {
      if (pendingCount_ == 0) {
        int byte = source();
        if (byte < 0) break;
        uint8_t b = static_cast<uint8_t>(byte);
        if (sevenBit_) b &= 0x7F;
        pendingCount_ = encodeByte(b, prefix_, pending_);
      }
      if (n + pendingCount_ > limit) break;
      for (int i = 0; i < pendingCount_; ++i) field[n++] = pending_[i];
      pendingCount_ = 0;
    }
    return n;
  }
  bool pending() const { return pendingCount_ > 0; }

 private:
  uint8_t prefix_ = '#';
  bool sevenBit_ = false;
  uint8_t pending_[2] = {};
  int pendingCount_ = 0;
};

// What this side asks of the peer, in the order of the send-init fields.
struct OwnParameters {
  int packetSize;   // kermitPacketSize
  int padCount;     // kermitPadCount
  int padChar;      // kermitPadChar
  int eolChar;      // kermitEolChar
  int quoteChar;    // kermitQuoteChar
};
// MAXL, TIME (7 s), NPAD, PADC, EOL, QCTL into `out`; returns kInitFields.
int buildInitData(const OwnParameters& own, uint8_t out[kInitFields]);

// What the peer asked for in its send-init data, with the defaults for fields it left
// out or filled with values out of range.
struct PeerParameters {
  int maxLength = 80;       // longest packet (LEN) we may send
  int timeout = 5;          // seconds our packet reads wait
  int padCount = 0;
  uint8_t padChar = 0;
  uint8_t eol = '\r';
  uint8_t quote = '#';      // the prefix the peer uses in the data it sends
};
PeerParameters takePeerParameters(const uint8_t* data, int count);

}  // namespace kermit
