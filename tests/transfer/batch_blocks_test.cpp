// Ymodem-G and the SEAlink-derived protocol against a scripted far end: the window and
// the numbered replies, the EOT confirmation, the header's 1980 epoch, and Ymodem-G's
// first error ending the transfer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pc/backend/clock.h"
#include "serial/uart_driver.h"
#include "support/block_far_end.h"
#include "transfer/sealink.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_values.h"
#include "transfer/ymodem.h"

namespace {

const char kAck = 0x06, kNak = 0x15, kEot = 0x04, kCan = 0x18;

using blocktest::frame;
using blocktest::letters;

// A reply with its block number and complement.
std::string numbered(char reply, int number) {
  return std::string{reply, static_cast<char>(number), static_cast<char>(255 - number)};
}

// What a block sender put on the wire, as tokens: block numbers, "E" for EOT, "X" for
// the cancel sequence (blocks are 128 bytes plus a 2-byte CRC, or 1 byte with `sum`).
std::string tokens(const std::string& wire, bool sum = false) {
  std::string out;
  for (size_t i = 0; i < wire.size();) {
    if (!out.empty()) out += ' ';
    char c = wire[i];
    if (c == '\x01' || c == '\x02') {
      out += std::to_string(static_cast<unsigned char>(wire[i + 1]));
      i += 3 + (c == '\x02' ? 1024 : 128) + (sum ? 1 : 2);
    } else if (c == kEot) {
      out += 'E';
      ++i;
    } else if (c == kCan) {
      out += 'X';
      i += 16;
    } else {
      out += "?" + std::to_string(static_cast<unsigned char>(c));
      ++i;
    }
  }
  return out;
}

class BatchBlocks : public blocktest::BlockFarEnd {
 protected:
  void SetUp() override {
    BlockFarEnd::SetUp();
    setWildcardRestart(true);
  }
};

// A SEAlink header block: the length (below 256), time 0 and the name.
std::string sealinkHeader(unsigned char length, const std::string& name) {
  std::string header(128, '\0');
  header[0] = static_cast<char>(length);
  header.replace(8, name.size(), name);
  return header;
}

// The receiver's requests for the end-of-batch header: EOT, confirmed by a second one.
std::vector<std::pair<int, std::string>> endOfBatch(int ms) {
  return {{ms, numbered('C', 0)}, {ms + 300, numbered('C', 0)}, {ms + 600, numbered(kAck, 0)}};
}

TEST_F(BatchBlocks, SealinkSenderFollowsTheReceiversReplies) {
  struct Case {
    const char* what;
    size_t size;
    std::vector<std::pair<int, std::string>> replies;  // at milliseconds
    bool numberedReceiver;
    const char* wire;
  };
  const Case cases[] = {
      {"a plain receiver gets stop-and-wait; NAK resends from the block after the last ACK", 256,
       {{0, std::string(1, kNak)}, {300, std::string(1, kAck)}, {600, std::string(1, kAck)},
        {900, std::string(1, kNak)}, {1200, std::string(1, kAck)}, {1500, std::string(1, kAck)}},
       false, "0 1 2 2 E"},
      // The header request turns the window on: blocks up to 6 past the last ACK, and a
      // numbered NAK goes back to the block it names.
      {"numbered replies get a window of 6; a numbered NAK resends from its block", 1280,
       {{0, numbered('C', 0)}, {300, numbered(kAck, 0)}, {600, numbered(kNak, 3)}, {900, numbered(kAck, 6)},
        {1200, numbered(kAck, 10)}, {1500, numbered('C', 11)}, {1800, numbered(kAck, 11)}},
       true, "0 1 2 3 4 5 6 3 4 5 6 7 8 9 10 E E"},
      {"from the fourth error a numbered NAK turns the window off", 896,
       {{0, numbered('C', 0)}, {300, numbered(kAck, 0)}, {600, numbered(kNak, 1)}, {900, numbered(kNak, 1)},
        {1200, numbered(kNak, 1)}, {1500, numbered(kNak, 1)}, {1800, numbered(kAck, 1)}, {2100, numbered(kAck, 7)},
        {2400, numbered('C', 8)}, {2700, numbered(kAck, 8)}},
       true, "0 1 2 3 4 5 6 1 2 3 4 5 6 1 2 3 4 5 6 1 2 3 4 5 6 1 2 3 4 5 6 7 E E"},
      {"an empty file is its header and the EOT", 0,
       {{0, numbered('C', 0)}, {300, numbered(kAck, 0)}, {600, numbered('C', 1)}, {900, numbered(kAck, 1)}}, true,
       "0 E E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig_->line.takeTransmitted();
    rig_->line.clearReceive();
    dostest::removeTree(host("UP"));
    makeDir("UP");
    make("UP/F.BIN", letters(c.size));
    setWildcardRestart(true);
    start_ = pc::monotonicMicros();
    std::vector<std::pair<int, std::string>> replies = c.replies;
    if (c.numberedReceiver)
      for (auto& r : endOfBatch(replies.back().first + 2500)) replies.push_back(r);
    for (auto& [ms, bytes] : replies) at(static_cast<uint64_t>(ms), bytes);
    EXPECT_EQ(sealinkSend("T:\\UP\\*.*"), 0);
    std::string expected = std::string(c.wire) + (c.numberedReceiver ? " E E" : "");
    EXPECT_EQ(tokens(sent(), c.replies.front().second[0] == kNak), expected);
  }
}

TEST_F(BatchBlocks, SealinkHeaderCarriesLengthEpochNameAndProgram) {
  make("UP.BIN", letters(300));
  setFileTime("T:\\UP.BIN", kSealinkEpochOffset + 86400 * 365);
  at(0, std::string(1, kNak));
  at(100, std::string(1, kAck));  // the header only: the rest times out
  EXPECT_EQ(sealinkSend("T:\\UP.BIN"), 1);
  std::string wire = sent();
  ASSERT_GE(wire.size(), 132u);
  std::string header = wire.substr(3, 128);
  EXPECT_EQ(header.substr(0, 4), std::string("\x2c\x01\0\0", 4));
  uint32_t time = 0;
  for (int i = 3; i >= 0; --i) time = time << 8 | static_cast<unsigned char>(header[4 + i]);
  EXPECT_EQ(time, 86400u * 365);
  EXPECT_EQ(header.substr(8, 7), std::string("UP.BIN\0", 7));
  EXPECT_EQ(header.substr(25, 7), std::string("Vortel\0", 7));
  EXPECT_EQ(header.find_first_not_of('\0', 32), std::string::npos);
}

TEST_F(BatchBlocks, SealinkReceiverConfirmsEachEndOfFile) {
  // 200 bytes, time 0 (1 January 1980), a name with a path.
  at(100, frame(0, sealinkHeader(200, "C:\\OUT\\GOT.BIN"), true, 128));
  at(300, frame(1, letters(128), true, 128));
  at(500, frame(2, letters(72), true, 128));
  at(700, std::string(1, kEot));
  at(900, std::string(1, kEot));  // the confirmation
  at(3500, std::string(1, kEot)); // no further file: the end of the batch, confirmed
  at(3700, std::string(1, kEot));
  makeDir("DL");
  EXPECT_EQ(sealinkReceive("T:\\DL\\"), 0);
  EXPECT_EQ(sent(), numbered('C', 0) + numbered(kAck, 0) + numbered(kAck, 1) + numbered(kAck, 2) +
                        numbered('C', 3) + numbered(kAck, 3) + numbered('C', 0) + numbered('C', 0) +
                        numbered(kAck, 0));
  EXPECT_EQ(dostest::readHostFile(host("DL/GOT.BIN")), letters(128) + letters(72));
  EXPECT_EQ(pathFileTime("T:\\DL\\GOT.BIN"), kSealinkEpochOffset);
}

TEST_F(BatchBlocks, SealinkReceiverAsksAgainWhenTheEndIsNotConfirmed) {
  at(100, frame(0, sealinkHeader(10, "A.BIN"), true, 128));
  at(300, frame(1, letters(10), true, 128));
  at(500, std::string(1, kEot));
  at(700, std::string(1, 'x'));   // not the second EOT: the EOT is asked for again
  at(900, std::string(1, kEot));
  at(1100, std::string(1, kEot));
  at(3500, std::string(1, kEot));
  at(3700, std::string(1, kEot));
  makeDir("DL");
  EXPECT_EQ(sealinkReceive("T:\\DL\\"), 0);
  EXPECT_EQ(sent(), numbered('C', 0) + numbered(kAck, 0) + numbered(kAck, 1) + numbered('C', 2) +
                        numbered('C', 2) + numbered('C', 2) + numbered(kAck, 2) + numbered('C', 0) +
                        numbered('C', 0) + numbered(kAck, 0));
  EXPECT_EQ(dostest::readHostFile(host("DL/A.BIN")), letters(10));
}

// A NAK names the block the receiver wants, so the sender goes back to exactly that one.
TEST_F(BatchBlocks, SealinkReceiverNaksTheBlockItWants) {
  std::string bad = frame(2, letters(72), true, 128);
  bad[40] ^= 0x01;
  at(100, frame(0, sealinkHeader(200, "B.BIN"), true, 128));
  at(300, frame(1, letters(128), true, 128));
  at(500, bad);
  at(700, frame(2, letters(72), true, 128));
  at(900, std::string(1, kEot));
  at(1100, std::string(1, kEot));
  at(3500, std::string(1, kEot));
  at(3700, std::string(1, kEot));
  makeDir("DL");
  EXPECT_EQ(sealinkReceive("T:\\DL\\"), 0);
  EXPECT_EQ(sent(), numbered('C', 0) + numbered(kAck, 0) + numbered(kAck, 1) + numbered('C', 2) +
                        numbered(kAck, 2) + numbered('C', 3) + numbered(kAck, 3) + numbered('C', 0) +
                        numbered('C', 0) + numbered(kAck, 0));
  EXPECT_EQ(dostest::readHostFile(host("DL/B.BIN")), letters(128) + letters(72));
}

std::string ymodemHeader(const std::string& name, size_t length) {
  std::string h = name + '\0' + std::to_string(length) + " 0 0 0";
  h.resize(128, '\0');
  return h;
}

TEST_F(BatchBlocks, YmodemGReceiverAcknowledgesOnlyHeadersAndEots) {
  at(100, frame(0, ymodemHeader("g.bin", 1100), true, 128));
  at(300, frame(1, letters(1024), true, 1024) + frame(2, letters(76), true, 128));
  at(600, std::string(1, kEot));
  at(800, frame(0, std::string(128, '\0'), true, 128));
  makeDir("DL");
  EXPECT_EQ(ymodemReceive("T:\\DL\\", true), 0);
  // No ACK for data blocks, nor for the empty header that ends the batch.
  EXPECT_EQ(sent(), std::string("G") + kAck + "G" + kAck + "G");
  EXPECT_EQ(dostest::readHostFile(host("DL/g.bin")), letters(1024) + letters(76));
}

TEST_F(BatchBlocks, YmodemGReceiverEndsAtTheFirstBadBlock) {
  std::string bad = frame(2, letters(1024), true, 1024);
  bad[100] ^= 0x04;
  at(100, frame(0, ymodemHeader("g.bin", 3000), true, 128));
  at(300, frame(1, letters(1024), true, 1024) + bad + frame(3, letters(952), true, 1024));
  makeDir("DL");
  EXPECT_EQ(ymodemReceive("T:\\DL\\", true), 1);
  EXPECT_EQ(sent(), std::string("G") + kAck + "G" + std::string(8, kCan) + std::string(8, '\b'));
  // The good block stays; the file is not cut to the announced length.
  EXPECT_EQ(dostest::readHostFile(host("DL/g.bin")), letters(1024));
}

TEST_F(BatchBlocks, YmodemGSenderEndsAtTheFirstNak) {
  make("G.BIN", letters(3000));
  at(0, "G");
  at(50, "G");
  at(150, std::string(1, kNak));
  EXPECT_EQ(ymodemSend("T:\\G.BIN", true), 1);
  // Block 0 is not waited for; the data streams until the NAK, then the cancel sequence.
  std::string wire = tokens(sent());
  EXPECT_EQ(wire.substr(0, 4), "0 1 ");
  EXPECT_EQ(wire.substr(wire.size() - 1), "X");
  EXPECT_EQ(wire.find('E'), std::string::npos);
}

}  // namespace
