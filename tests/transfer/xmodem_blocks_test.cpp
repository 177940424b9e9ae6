// Xmodem and 1K-Xmodem against a scripted far end: the bytes each side puts on the wire
// and the replies it gives, for the cases where the exact exchange matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "serial/uart_driver.h"
#include "support/block_far_end.h"
#include "transfer/xmodem.h"

namespace {

const char kAck = 0x06, kNak = 0x15, kEot = 0x04, kCan = 0x18, kXon = 0x11;

using blocktest::frame;
using blocktest::letters;

class XmodemBlocks : public blocktest::BlockFarEnd {};

// In the replies the first "C" asks for a CRC transfer and the last ACK answers the EOT. The
// repeated-block case thus has four ACKs: block 1, its repeat, block 2 and the EOT.
TEST_F(XmodemBlocks, ReceiverRepliesAndWhatItKeeps) {
  const std::string d1 = letters(128), d2 = letters(128, 'A');
  struct Case {
    const char* what;
    bool oneK;
    std::vector<std::string> blocks;  // sent 300 ms apart
    std::string replies;
    std::string file;
    int result;
  };
  std::string badComplement = frame(1, d1, true, 128);
  // Byte 2 of a frame is the complement of the block number in byte 1; with one bit flipped the
  // two no longer add up to 255.
  badComplement[2] ^= 0x01;
  std::string badCrc = frame(1, d1, true, 128);
  // The data fills bytes 3 to 130, so byte 50 damages the data while header and CRC stay as they
  // were.
  badCrc[50] ^= 0x40;
  std::string cans = std::string(2, kCan);
  const Case cases[] = {
      {"a repeated block is acknowledged, not written twice", false,
       {frame(1, d1, true, 128), frame(1, d1, true, 128), frame(2, d2, true, 128), std::string(1, kEot)},
       std::string("C") + kAck + kAck + kAck + kAck, d1 + d2, 0},
      {"a wrong complement is refused with C", false,
       {badComplement, frame(1, d1, true, 128), std::string(1, kEot)}, std::string("CC") + kAck + kAck, d1, 0},
      {"a bad CRC is refused with C", false, {badCrc, frame(1, d1, true, 128), std::string(1, kEot)},
       std::string("CC") + kAck + kAck, d1, 0},
      {"an out-of-sequence block is refused", false, {frame(3, d1, true, 128), frame(1, d1, true, 128), std::string(1, kEot)},
       std::string("CC") + kAck + kAck, d1, 0},
      // The STX is passed over; its block number 1 then reads as a header whose body
      // fails, and the real block is taken after the "C".
      {"Xmodem ignores a 1024-byte block", false,
       {frame(1, std::string(1024, 'x'), true, 1024), frame(1, d1, true, 128), std::string(1, kEot)},
       std::string("CC") + kAck + kAck, d1, 0},
      {"1K takes 1024- and 128-byte blocks alike", true,
       {frame(1, letters(1024), true, 1024), frame(2, d2, true, 128), std::string(1, kEot)},
       std::string("C") + kAck + kAck + kAck, letters(1024) + d2, 0},
      {"the sender's two CAN end it without a cancel sequence", false, {frame(1, d1, true, 128), cans}, std::string("C") + kAck,
       d1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the previous case transmitted, so that sent() covers just this run.
    rig_->line.takeTransmitted();
    start_ = pc::monotonicMicros();
    // The far end is scheduled before the blocking receive call, at 100, 400, 700 ms and so on
    // from start_, which is why start_ is renewed for each case.
    for (size_t i = 0; i < c.blocks.size(); ++i) at(100 + 300 * i, c.blocks[i]);
    char path[256] = "T:\\GOT.BIN";
    EXPECT_EQ(xmodemReceive(path, c.oneK), c.result);
    EXPECT_EQ(sent(), c.replies);
    EXPECT_EQ(dostest::readHostFile(host("GOT.BIN")), c.file);
    // Left in place, this file would make the next case store under another version name, and the
    // check above would read stale data.
    std::remove(host("GOT.BIN").c_str());
    rig_->line.clearReceive();
  }
}

TEST_F(XmodemBlocks, ReceiverFallsBackToChecksumAfterFiveSilentStarts) {
  // "C" at once and after each of 4 timeouts (XON first from the 4th), then NAK.
  const std::string d1 = letters(128);
  // The block is held back for 55.5 s so that five waits run out first. It carries a checksum, as
  // the NAK asks for.
  at(55'500, frame(1, d1, false, 128));
  at(56'000, std::string(1, kEot));
  char path[256] = "T:\\SUM.BIN";
  EXPECT_EQ(xmodemReceive(path, false), 0);
  // In order: "C" at the start and after timeouts 1 to 3, XON and "C" after the 4th, XON and NAK
  // after the 5th, then an ACK for the block and one for the EOT.
  EXPECT_EQ(sent(), std::string("CCCC") + kXon + "C" + kXon + kNak + kAck + kAck);
  EXPECT_EQ(dostest::readHostFile(host("SUM.BIN")), d1);
}

TEST_F(XmodemBlocks, ReceiverStoresUnderAFreeVersionName) {
  make("GOT.BIN", "old");
  at(100, frame(1, letters(128), true, 128));
  at(400, std::string(1, kEot));
  char path[256] = "T:\\GOT.BIN";
  EXPECT_EQ(xmodemReceive(path, false), 0);
  // The receiver writes the name it chose back into the caller's buffer, which must therefore be
  // writable; the extension's last character became 0.
  EXPECT_STREQ(path, "T:\\GOT.BI0");
  EXPECT_EQ(dostest::readHostFile(host("GOT.BIN")), "old");
  EXPECT_EQ(dostest::readHostFile(host("GOT.BI0")), letters(128));
}

TEST_F(XmodemBlocks, SenderBlocksFollowTheReceiversStart) {
  struct Case {
    const char* what;
    bool oneK;
    size_t size;
    // 'C' asks the sender for CRC blocks, NAK for checksum blocks.
    char start;
    std::string expected;  // every byte the sender put on the wire
  };
  const std::string data = letters(1025);
  std::string nakBlocks;
  // 1025 = 8 x 128 + 1, so the ninth block carries a single data byte and is filled up to 128.
  for (int b = 0; b < 9; ++b) nakBlocks += frame(b + 1, data.substr(b * 128, 128), false, 128);
  const Case cases[] = {
      {"1K, 1024 bytes: one block and EOT", true, 1024, 'C', frame(1, data.substr(0, 1024), true, 1024) + kEot},
      {"1K, 1025 bytes: two 1024-byte blocks", true, 1025, 'C',
       frame(1, data.substr(0, 1024), true, 1024) + frame(2, data.substr(1024), true, 1024) + kEot},
      {"1K to a receiver starting with NAK: 128-byte checksum blocks", true, 1025, kNak, nakBlocks + kEot},
      {"Xmodem, 127 bytes", false, 127, 'C', frame(1, data.substr(0, 127), true, 128) + kEot},
      {"empty file: only EOT", false, 0, 'C', std::string(1, kEot)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make("SRC.BIN", data.substr(0, c.size));
    rig_->line.takeTransmitted();
    start_ = pc::monotonicMicros();
    at(10, std::string(1, c.start));
    // The ACKs come on a fixed schedule, whatever the sender does. The longest case needs ten,
    // nine blocks and the EOT; leftovers are cleared after the run.
    for (int i = 1; i <= 12; ++i) at(10 + 200 * i, std::string(1, kAck));
    EXPECT_EQ(xmodemSend("T:\\SRC.BIN", c.oneK), 0);
    EXPECT_EQ(sent(), c.expected);
    rig_->line.clearReceive();
  }
}

TEST_F(XmodemBlocks, SenderRepeatsARefusedBlockAndStopsOnTwoCan) {
  make("SRC.BIN", letters(100));
  at(10, "C");
  // The NAK makes the sender repeat block 1 with the same number; the two ACKs that follow answer
  // the repeat and the EOT.
  at(300, std::string(1, kNak));
  at(600, std::string(1, kAck));
  at(900, std::string(1, kAck));
  EXPECT_EQ(xmodemSend("T:\\SRC.BIN", false), 0);
  EXPECT_EQ(sent(), frame(1, letters(100), true, 128) + frame(1, letters(100), true, 128) + kEot);

  // The second run reuses SRC.BIN but needs both directions emptied and a new start_, or replies
  // and offsets from the first run would mix in.
  rig_->line.takeTransmitted();
  rig_->line.clearReceive();
  start_ = pc::monotonicMicros();
  at(10, "C");
  at(300, std::string(2, kCan));
  EXPECT_EQ(xmodemSend("T:\\SRC.BIN", false), 1);
  EXPECT_EQ(sent(), frame(1, letters(100), true, 128));  // the receiver cancelled: nothing more
}

// No start character is scheduled: the sender fails on the file and sends its cancel sequence,
// eight CANs and eight backspaces, without hearing from the receiver.
TEST_F(XmodemBlocks, MissingFileIsCancelled) {
  EXPECT_EQ(xmodemSend("T:\\NONE.BIN", false), 1);
  EXPECT_EQ(sent(), std::string(8, kCan) + std::string(8, '\b'));
}

}  // namespace
