// The receiver's handshake against a scripted sender on an in-memory line: ZSINIT with
// an attention string, ZFREECNT answered with 0, ZCOMMAND answered with ZCOMPL and never
// run, an empty file name ending the session, and the capability byte it offers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/zmodem_memory_line.h"
#include "transfer/dispatcher.h"
#include "transfer/transfer_values.h"
#include "transfer/zmodem.h"
#include "transfer/zmodem_frame.h"

namespace {

using zmodemtest::MemoryLine;
using zmodemtest::MemoryLineScope;

class ZmodemSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setCurrentLineSpeed(115200);
    context.zmodem.zmodemCrc32 = 1;
  }
  // A frame as the sender would put it on the line.
  std::string hex(int type, std::vector<uint8_t> header = {0, 0, 0, 0}) {
    return frame([&] {
      std::memcpy(zmodemLink().txHeader, header.data(), 4);
      sendHexHeader(type);
    });
  }
  std::string binary(int type, const std::string& data, std::vector<uint8_t> header = {0, 0, 0, 0}) {
    return frame([&] {
      zmodemLink().useCrc32 = true;
      std::memcpy(zmodemLink().txHeader, header.data(), 4);
      sendBinaryHeader(type);
      sendDataSubpacket(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), ZCRCW);
    });
  }
  template <typename F>
  std::string frame(F build) {
    std::string saved = line.sent;
    line.sent.clear();
    build();
    std::string out = line.sent;
    line.sent = saved;
    return out;
  }
  // The hex headers the receiver sent: type and the four header bytes of each.
  std::vector<std::vector<int>> sentHexHeaders() {
    std::vector<std::vector<int>> out;
    for (size_t at = 0; (at = line.sent.find("**\x18" "B", at)) != std::string::npos; at += 4) {
      std::vector<int> h;
      for (int i = 0; i < 5; ++i) h.push_back(std::stoi(line.sent.substr(at + 4 + 2 * i, 2), nullptr, 16));
      out.push_back(h);
    }
    return out;
  }
  MemoryLine line;
  MemoryLineScope scope{line};
  TransferContext context{};
};

TEST_F(ZmodemSessionTest, HandshakeAnswersAndNeverRunsACommand) {
  const std::string marker = (std::filesystem::temp_directory_path() / "vortel-zcommand-ran").string();
  std::filesystem::remove(marker);
  std::string script = binary(ZSINIT, std::string("\xDE" "AT", 3) + '\0', {0, 0, 0, 0}) +
                       hex(ZFREECNT) + binary(ZCOMMAND, "touch " + marker + '\0') + hex(ZFIN) +
                       "OO";
  line.queue(script);
  char path[256] = "T:\\IN\\";
  EXPECT_EQ(zmodemReceive(context, path), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(zmodemLink().attention), 3), "\xDE" "AT");

  std::vector<std::vector<int>> headers = sentHexHeaders();
  ASSERT_GE(headers.size(), 5u);
  // ZRINIT offering full duplex, overlapped I/O, break and 32-bit checks, no ESCCTL,
  // buffer length 0.
  EXPECT_EQ(headers[0], (std::vector<int>{ZRINIT, 0, 0, 0, CANFDX | CANOVIO | CANBRK | CANFC32}));
  EXPECT_EQ(headers[1], (std::vector<int>{ZACK, 1, 0, 0, 0}));       // the ZSINIT
  EXPECT_EQ(headers[2], (std::vector<int>{ZACK, 0, 0, 0, 0}));       // free space: 0
  EXPECT_EQ(headers[3], (std::vector<int>{ZCOMPL, 0, 0, 0, 0}));     // the command
  EXPECT_EQ(headers[4], (std::vector<int>{ZFIN, 0, 0, 0, 0}));
}

TEST_F(ZmodemSessionTest, WithoutThirtyTwoBitChecksTheReceiverDoesNotOfferThem) {
  context.zmodem.zmodemCrc32 = 0;
  line.queue(hex(ZFIN) + "OO");
  char path[256] = "T:\\IN\\";
  EXPECT_EQ(zmodemReceive(context, path), 0);
  std::vector<std::vector<int>> headers = sentHexHeaders();
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers[0][4] & CANFC32, 0);
}

TEST_F(ZmodemSessionTest, EmptyFileNameEndsTheReceive) {
  line.queue(binary(ZFILE, std::string(128, '\0')));
  char path[256] = "T:\\IN\\";
  EXPECT_EQ(zmodemReceive(context, path), 0);
  // Nothing asked for: no ZRPOS went out.
  for (const auto& h : sentHexHeaders()) EXPECT_NE(h[0], ZRPOS);
}

TEST_F(ZmodemSessionTest, TooManyGarbledHeadersEndTheHandshakeWithTheAbortSequence) {
  for (int i = 0; i < 12; ++i) line.queue("**\x18" "Bzz");
  char path[256] = "T:\\IN\\";
  EXPECT_EQ(zmodemReceive(context, path), 1);
  // The abort: "**", the shared cancel sequence (straight to the driver, not on this
  // line), two backspaces and a NUL.
  const std::string tail = std::string("**\b\b", 4) + '\0';
  ASSERT_GE(line.sent.size(), tail.size());
  EXPECT_EQ(line.sent.substr(line.sent.size() - tail.size()), tail);
}

}  // namespace
