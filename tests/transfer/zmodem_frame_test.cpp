// The Zmodem frame layer on an in-memory line: the escape set, the exact hex header,
// headers and subpackets read back in every form, damaged frames, cancels, garbage and
// the special results of the subpacket reader.
#include "transfer/zmodem_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/zmodem_memory_line.h"
#include "transfer/transfer_values.h"
#include "transfer/dispatcher.h"

namespace {

using zmodemtest::MemoryLine;
using zmodemtest::MemoryLineScope;

// Checks the frame functions against a line held in memory. The sending functions append to
// line.sent, loopBack() moves those bytes to line.input, and the receiving functions parse them,
// so one test plays both ends. Both ends share the state behind zmodemLink(): a test sets useCrc32
// for what is sent and, where no header is read first, rxFrameKind for the subpacket reader. SetUp
// sets the line speed before zmodemInit(), which derives the time-out from it.
class ZmodemFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setCurrentLineSpeed(115200);
    ZmodemSettings settings{};
    settings.zmodemCrc32 = 1;
    zmodemInit(settings);
  }
  // What was sent becomes what is received.
  void loopBack() {
    line.queue(line.sent);
    line.sent.clear();
  }
  void setHeader(const std::vector<uint8_t>& bytes) {
    std::memcpy(zmodemLink().txHeader, bytes.data(), 4);
  }
  MemoryLine line;
  // Declared after line, so it is built once line exists and is destroyed before it.
  MemoryLineScope scope{line};
};

// The second byte has bit 6 flipped: 0x11 becomes 0x18 0x51, and 0x91 becomes 0x18 0xD1.
std::string escapedForm(uint8_t byte) { return std::string{char(ZDLE), char(byte ^ 0x40)}; }

TEST_F(ZmodemFrameTest, EscapesExactlyTheStatedSet) {
  const std::string always = "\x10\x11\x13\x18\x90\x91\x93";
  for (bool all : {false, true}) {
    zmodemLink().escapeAllControls = all;
    for (int b = 0; b < 256; ++b) {
      // A carriage return is also escaped after an at sign, so a fixed neutral predecessor makes
      // each expectation depend on b alone.
      setLastSentByte('A');
      line.sent.clear();
      sendEscaped(static_cast<uint8_t>(b));
      // Zero in both bits means 0x00 to 0x1F or 0x80 to 0x9F, so 0x98 counts as a control and is
      // escaped only when all is set.
      bool control = (b & 0x60) == 0;
      bool expected = control && (all || always.find(char(b)) != std::string::npos);
      EXPECT_EQ(line.sent, expected ? escapedForm(uint8_t(b)) : std::string(1, char(b)))
          << "byte " << b << " all " << all;
      // The remembered byte is the one on the wire, not the argument: 0x11 sent escaped leaves
      // 0x51.
      EXPECT_EQ(lastSentByte(), uint8_t(line.sent.back()));
    }
  }
  // 0x98 is ZDLE with the top bit: it goes out plain.
  zmodemLink().escapeAllControls = false;
  line.sent.clear();
  sendEscaped(0x98);
  EXPECT_EQ(line.sent, "\x98");
}

TEST_F(ZmodemFrameTest, CarriageReturnIsEscapedOnlyAfterAnAtSign) {
  struct Case {
    uint8_t before, cr;
    bool escaped;
  };
  // The predecessor counts without its top bit, so 0xC0 acts like the at sign (0x40); the
  // backquote, 0x60, differs from it in one bit and must not.
  for (Case c : std::vector<Case>{{'@', 0x0D, true}, {0xC0, 0x8D, true}, {'@', 0x8D, true},
                                  {'A', 0x0D, false}, {'`', 0x0D, false}, {0, 0x8D, false}}) {
    line.sent.clear();
    uint8_t bytes[2] = {c.before, c.cr};
    sendEscaped(bytes[0]);
    sendEscaped(bytes[1]);
    std::string tail = line.sent.substr(1);
    EXPECT_EQ(tail, c.escaped ? escapedForm(c.cr) : std::string(1, char(c.cr)))
        << int(c.before) << " " << int(c.cr);
  }
}

TEST_F(ZmodemFrameTest, HexHeaderIsExactAndEndsWithXonExceptForFinAndAck) {
  setHeader({0, 0, 0, 0});
  sendHexHeader(ZRQINIT);
  // Two pads, ZDLE, B, then 14 hex digits: two for the type, eight for the header bytes and four
  // for the check, all zero here. The literal is split because the hex escape would otherwise take
  // in the B as another digit.
  EXPECT_EQ(line.sent, std::string("**\x18" "B00000000000000\r\x8a\x11"));
  for (int type : {ZFIN, ZACK, ZRINIT, ZRPOS, ZNAK}) {
    line.sent.clear();
    setHeader({1, 2, 3, 4});
    sendHexHeader(type);
    bool xon = type != ZFIN && type != ZACK;
    ASSERT_EQ(line.sent.size(), 4u + 14 + 2 + (xon ? 1 : 0));
    EXPECT_EQ(line.sent.substr(18, 2), "\r\x8a");
    EXPECT_EQ(line.sent.back() == '\x11', xon) << type;
    for (char ch : line.sent.substr(4, 14)) EXPECT_TRUE(std::strchr("0123456789abcdef", ch));
  }
}

TEST_F(ZmodemFrameTest, HeadersOfEveryKindReadBack) {
  struct Case {
    int kind;  // 'A', 'B', 'C'
    int type;
    std::vector<uint8_t> header;
  };
  const std::vector<Case> cases = {
      {'B', ZRINIT, {0, 4, 0, 0x23}},  {'A', ZDATA, {0x18, 0x11, 0x13, 0x90}},
      {'C', ZDATA, {0x18, 0x91, 0x93, 0x10}}, {'C', ZFILE, {0, 0, 0, 3}},
      {'A', ZEOF, {'@', 0x0D, 0xFF, 0x7F}}, {'C', ZRPOS, {0xFF, 0xFF, 0xFF, 0xFF}},
      {'B', ZFIN, {0, 0, 0, 0}},       {'B', ZACK, {'@', 0x0D, 0x8D, 0x98}},
  };
  for (const Case& c : cases) {
    setHeader(c.header);
    zmodemLink().useCrc32 = c.kind == 'C';
    if (c.kind == 'B') sendHexHeader(c.type);
    else sendBinaryHeader(c.type);
  }
  // Everything in one stream: no header may eat the start of the next.
  loopBack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // No case contains 0xEE, so a header byte the reader fails to store cannot pass as a correct
    // one.
    std::memset(zmodemLink().rxHeader, 0xEE, 4);
    EXPECT_EQ(receiveHeader(), c.type);
    EXPECT_EQ(zmodemLink().rxFrameKind, c.kind);
    EXPECT_EQ(std::vector<uint8_t>(zmodemLink().rxHeader, zmodemLink().rxHeader + 4), c.header);
  }
  // The last header is a ZACK, which has no XON behind it, so nothing at all may be left over.
  EXPECT_TRUE(line.input.empty());
}

TEST_F(ZmodemFrameTest, PositionsAreLittleEndian) {
  storePosition(0x12345678);
  EXPECT_EQ(std::vector<uint8_t>(zmodemLink().txHeader, zmodemLink().txHeader + 4),
            (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  std::memcpy(zmodemLink().rxHeader, zmodemLink().txHeader, 4);
  EXPECT_EQ(headerPosition(), 0x12345678u);
}

// As 7 is odd, each full run of 256 bytes holds every value once. The i / 256 term shifts the next
// run by one: index 0 gives 0, index 256 gives 1.
std::vector<uint8_t> allValues(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return v;
}

TEST_F(ZmodemFrameTest, SubpacketsReadBackWithBothChecksAndAllFrameEnds) {
  for (bool crc32 : {false, true}) {
    for (uint8_t end : {ZCRCE, ZCRCG, ZCRCQ, ZCRCW}) {
      for (size_t length : {size_t(0), size_t(1), size_t(1024)}) {
        SCOPED_TRACE(testing::Message() << crc32 << " " << end << " " << length);
        // The sender takes the check size from useCrc32, the reader from rxFrameKind; no header is
        // read here to set the latter, so the two must be made to agree.
        zmodemLink().useCrc32 = crc32;
        zmodemLink().rxFrameKind = crc32 ? ZBIN32 : ZBIN;
        std::vector<uint8_t> data = allValues(length);
        sendDataSubpacket(data.data(), int(length), end);
        EXPECT_EQ(line.sent.back() == '\x11', end == ZCRCW);
        loopBack();
        std::vector<uint8_t> got(1024);
        // Starting at -1 makes the zero-length case prove that the reader stores the count.
        int count = -1, status = 0;
        EXPECT_EQ(receiveDataSubpacket(got.data(), 1024, count, status), kFrameEndCode | end);
        got.resize(size_t(count));
        EXPECT_EQ(got, data);
        line.input.clear();  // the XON after ZCRCW
      }
    }
  }
}

TEST_F(ZmodemFrameTest, DamagedFramesAreErrors) {
  std::vector<uint8_t> data = allValues(300);
  for (bool crc32 : {false, true}) {
    zmodemLink().useCrc32 = crc32;
    zmodemLink().rxFrameKind = crc32 ? ZBIN32 : ZBIN;
    sendDataSubpacket(data.data(), 300, ZCRCG);
    std::string frame = line.sent;
    line.sent.clear();
    // The first data byte, one in the middle and the last byte of the check; ZCRCG puts no XON
    // behind the check that would take its place.
    for (size_t at : {size_t(0), size_t(150), frame.size() - 1}) {
      std::string bad = frame;
      bad[at] = char(bad[at] ^ 0x04);  // stays a plain data byte or an escape target
      line.input.clear();
      line.queue(bad);
      std::vector<uint8_t> got(1024);
      int count = 0, status = 0;
      EXPECT_EQ(receiveDataSubpacket(got.data(), 1024, count, status), kBadFrame) << at;
      EXPECT_TRUE(status == -12 || status == -22) << status;
    }
  }
  // A damaged header of each kind.
  for (int kind : {'A', 'B', 'C'}) {
    line.input.clear();
    setHeader({9, 8, 7, 6});
    zmodemLink().useCrc32 = kind == 'C';
    if (kind == 'B') sendHexHeader(ZRPOS);
    else sendBinaryHeader(ZRPOS);
    // Index 6 falls inside the four header bytes in each kind: in hex it is the first digit of 09,
    // in binary the third byte, 7. Choosing between two digits ensures that the byte really
    // changes.
    line.sent[6] = char(line.sent[6] == '1' ? '2' : '1');
    loopBack();
    EXPECT_EQ(receiveHeader(), kBadFrame) << char(kind);
  }
}

TEST_F(ZmodemFrameTest, SubpacketLongerThanTheMaximumIsAnError) {
  zmodemLink().rxFrameKind = ZBIN32;
  zmodemLink().useCrc32 = true;
  std::vector<uint8_t> data = allValues(1025);
  sendDataSubpacket(data.data(), 1025, ZCRCG);
  loopBack();
  std::vector<uint8_t> got(1024);
  int count = 0, status = 0;
  EXPECT_EQ(receiveDataSubpacket(got.data(), 1024, count, status), kBadFrame);
  EXPECT_EQ(status, -22);
  // The buffer holds exactly 1024 bytes, so the reader must stop there; the byte beyond is
  // refused, not stored.
  EXPECT_EQ(count, 1024);
}

TEST_F(ZmodemFrameTest, ReadEscapedDecodesEscapesAndDropsFlowControl) {
  struct Case {
    std::string in;
    std::vector<int> out;
  };
  const std::string Z(1, char(ZDLE));
  // X and P decode by the bit 6 flip (0x58 becomes 0x18), while h to k come back as frame-end
  // codes of their own. Only as many reads are made as results are listed.
  const std::vector<Case> cases = {
      {"\x11\x13\x91\x93" "a", {'a'}},
      {Z + "l" + Z + "m", {0x7F, 0xFF}},
      {Z + "h" + Z + "i" + Z + "j" + Z + "k", {kGotCrcE, kGotCrcG, kGotCrcQ, kGotCrcW}},
      {Z + "X" + Z + "P", {0x18, 0x10}},
      {Z + "\x18\x18\x18" "X", {0x18}},        // three CAN after ZDLE are swallowed
      {Z + "\x18\x18\x18\x18", {kCancelled}},  // the fifth cancels
      {Z + "\x11" "X", {0x18}},                // XON after ZDLE is skipped
      {Z + "!", {kBadFrame}},
      {"\x01\x0d\x98", {0x01, 0x0D, 0x98}},    // unescaped controls are data
  };
  for (const Case& c : cases) {
    line.input.clear();
    line.queue(c.in);
    std::vector<int> got;
    for (size_t i = 0; i < c.out.size(); ++i) got.push_back(readEscaped());
    EXPECT_EQ(got, c.out) << c.in;
  }
  line.input.clear();
  EXPECT_EQ(readEscaped(), kTimedOut);
  // Asked to escape all controls, the sender's plain controls are line noise.
  zmodemLink().escapeAllControls = true;
  line.queue("\x01\x0d" "b");
  EXPECT_EQ(readEscaped(), 'b');
}

TEST_F(ZmodemFrameTest, CancelsAndStrayFrameEndsWhereAHeaderIsAwaited) {
  struct Case {
    std::string in;
    int result;
  };
  // Five CANs in a row cancel, also behind garbage; with four the input just runs out and the call
  // times out.
  const std::vector<Case> cases = {
      {"\x18\x18\x18\x18\x18", ZCAN},
      {"xx\x18\x18\x18\x18\x18", ZCAN},
      {"\x18k", kStrayFrameEnd},
      {"**" + std::string(8, '\x18') + std::string(8, '\b'), ZCAN},  // an abort sequence
      {"\x18\x18\x18\x18", kTimedOut},
  };
  for (const Case& c : cases) {
    line.input.clear();
    line.queue(c.in);
    EXPECT_EQ(receiveHeader(), c.result) << c.in;
  }
  line.input.clear();
  line.esc = true;
  EXPECT_EQ(receiveHeader(), kEscPressed);
  line.esc = false;
  line.carrier = false;
  EXPECT_EQ(receiveHeader(), kCarrierLost);
}

TEST_F(ZmodemFrameTest, GarbageBudgetIsOneSecondOfCharactersPlus1024) {
  for (uint32_t speed : {2400u, 115200u}) {
    setCurrentLineSpeed(speed);
    // Ten bits per character: 2400 bit/s gives 240 + 1024 = 1264, so 1263 bytes of garbage still
    // let the header be found and 1264 do not. At 115200 the limit is 12544.
    long budget = long(speed / 10) + 1024;
    for (long garbage : {budget - 1, budget}) {
      line.input.clear();
      line.queue(std::string(size_t(garbage), 'g'));
      setHeader({0, 0, 0, 0});
      sendHexHeader(ZRINIT);
      loopBack();
      EXPECT_EQ(receiveHeader(), garbage < budget ? ZRINIT : kBadFrame)
          << speed << " " << garbage;
    }
  }
}

TEST_F(ZmodemFrameTest, SpecialResultsOfTheSubpacketReader) {
  struct Case {
    const char* name;
    std::string in;
    bool esc, carrier;
    int result, status;
  };
  // The time-out, esc and carrier cases read the same three bytes, so only the flags make their
  // results differ. A cancel comes back as ZCAN here, where readEscaped() returns kCancelled.
  const std::vector<Case> cases = {
      {"time-out", "abc", false, true, kTimedOut, 7},
      {"cancel", "ab\x18\x18\x18\x18\x18", false, true, ZCAN, -18},
      {"esc", "abc", true, true, kEscPressed, -19},
      {"carrier", "abc", false, false, kCarrierLost, -13},
      {"bad escape", "ab\x18!", false, true, kBadFrame, -22},
  };
  for (const Case& c : cases) {
    for (int kind : {ZBIN, ZBIN32}) {
      zmodemLink().rxFrameKind = kind;
      line.input.clear();
      line.queue(c.in);
      line.esc = c.esc;
      line.carrier = c.carrier;
      uint8_t buffer[1024];
      int count = 0, status = 0;
      EXPECT_EQ(receiveDataSubpacket(buffer, 1024, count, status), c.result) << c.name;
      EXPECT_EQ(status, c.status) << c.name;
    }
  }
}

TEST_F(ZmodemFrameTest, TimeoutFollowsTheLineSpeed) {
  // The step lies at 4800: 4799 still gets five seconds.
  for (auto [speed, seconds] : std::vector<std::pair<uint32_t, int>>{
           {300, 5}, {2400, 5}, {4799, 5}, {4800, 3}, {115200, 3}}) {
    setCurrentLineSpeed(speed);
    zmodemInit(ZmodemSettings{});
    EXPECT_EQ(zmodemLink().receiveTimeout, seconds) << speed;
    EXPECT_FALSE(zmodemLink().useCrc32);
  }
}

}  // namespace
