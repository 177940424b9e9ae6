// Kermit sessions against a scripted peer on the virtual clock: the peer answers each
// packet vortel sends, so the tests see exactly what goes on the line — defaults for
// send-init fields a peer leaves out, control prefixing of 0x8D, the start character,
// the retry limit and error packets.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/backend/machine.h"
#include "serial/uart_driver.h"
#include "support/pc_test_line.h"
#include "support/shell_rig.h"
#include "support/text_files.h"
#include "transfer/dispatcher.h"
#include "transfer/kermit.h"
#include "transfer/kermit_packet.h"
#include "transfer/transfer_values.h"

namespace {

using kermit::buildPacket;
using kermit::findPacket;

struct Sent {
  char type;
  int seq;
  std::string data;
  std::string raw;  // every byte from after the previous packet to its end
};

// What arrives from a peer on a 7-bit line with mark parity: checked over 7 bits, bit 7 set.
std::string withMarkParity(std::string p) {
  for (char& c : p) c = static_cast<char>(c | 0x80);
  return p;
}

std::string packet(char type, int seq, const std::string& data, uint8_t mark = kermit::kSoh) {
  uint8_t out[kermit::kMaxPacketBytes];
  size_t n = buildPacket(out, type, seq, reinterpret_cast<const uint8_t*>(data.data()),
                         static_cast<int>(data.size()), '\r');
  out[0] = mark;
  return std::string(reinterpret_cast<char*>(out), n);
}

// A far end that answers every packet vortel sends (ended by CR) with what `answer`
// gives, 2 ms later; an empty answer is silence.
class PeerLine : public pctest::TestLine {
 public:
  std::function<std::string(const Sent&)> answer;
  std::vector<Sent> sent;
  bool transmit(uint8_t byte) override {
    bool taken = TestLine::transmit(byte);
    pending_ += static_cast<char>(byte);
    if (byte == '\r') {
      auto p = findPacket(reinterpret_cast<const uint8_t*>(pending_.data()),
                          static_cast<int>(pending_.size()), kermit::kSoh);
      if (p.type != 'Q') {
        Sent s{p.type, p.seq, pending_.substr(static_cast<size_t>(p.dataStart), static_cast<size_t>(p.dataLength)),
               pending_};
        sent.push_back(s);
        std::string reply = answer ? answer(s) : "";
        if (!reply.empty()) queueReceiveAt(pc::monotonicMicros() + 2000, reply);
      }
      pending_.clear();
    }
    return taken;
  }

 private:
  std::string pending_;
};

std::string decode(const std::string& data) {
  uint8_t out[256];
  return std::string(reinterpret_cast<char*>(out),
                     kermit::decodeData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), '#', out));
}

using textfiles::readFile;

class KermitSession : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shelltest::offerEscAfterScript(false);
    ASSERT_TRUE(shelltest::openPortOn(peer));
    resetTransferValues();
  }
  int send(const std::string& name) {
    resetTransferValues();
    KermitSettings s = kermitSettingsOf(*g_config);
    char path[256];
    std::snprintf(path, sizeof path, "T:\\%s", name.c_str());
    return kermitSend(s, path);
  }
  int receive() {
    KermitSettings s = kermitSettingsOf(*g_config);
    char path[256] = "T:\\IN\\";
    return kermitReceive(s, path);
  }
  void put(const std::string& name, const std::string& data) {
    std::ofstream(hostPath(name), std::ios::binary).write(data.data(), std::streamsize(data.size()));
  }
  PeerLine peer;
};

// A receiver that acknowledges everything; its answer to S carries `init`.
std::function<std::string(const Sent&)> acknowledging(const std::string& init, std::string* file) {
  return [init, file](const Sent& s) {
    if (s.type == 'D') *file += decode(s.data);
    return packet('Y', s.seq, s.type == 'S' ? init : "");
  };
}

TEST_F(KermitSession, SendingToAPeerThatLeavesOutSendInitFields) {
  std::string data;
  for (int i = 0; i < 300; ++i) data += static_cast<char>("ab\x8D\r#\x7F\xFF\x01"[i % 8]);
  put("A.BIN", data);
  struct Case {
    const char* what;
    std::string init;
    size_t maxData;
  };
  const Case cases[] = {
      {"no fields: MAXL 80, EOL CR, prefix #", "", 76},
      {"only MAXL 40", "H", 36},
      {"MAXL 9 is too small: 80", ")", 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.sent.clear();
    peer.takeTransmitted();
    std::string file;
    peer.answer = acknowledging(c.init, &file);
    ASSERT_EQ(send("A.BIN"), 0);
    EXPECT_EQ(file, data);
    ASSERT_GE(peer.sent.size(), 5u);
    EXPECT_EQ(peer.sent[0].data, "~' @-#");  // what this side asks for
    EXPECT_EQ(peer.sent[1].type, 'F');
    EXPECT_EQ(peer.sent[1].data, "A.BIN");
    size_t longest = 0;
    for (const Sent& s : peer.sent) {
      // No pad characters, the start character first and CR last.
      EXPECT_EQ(s.raw[0], '\x01');
      EXPECT_EQ(s.raw.back(), '\r');
      if (s.type == 'D') longest = std::max(longest, s.data.size());
    }
    EXPECT_LE(longest, c.maxData);
    EXPECT_GE(longest, c.maxData - 1);
    // 0x8D goes as the prefix and 0xCD.
    EXPECT_NE(peer.sent[2].data.find("#\xCD"), std::string::npos);
    std::string types;
    for (const Sent& s : peer.sent) types += s.type;
    EXPECT_EQ(types.front(), 'S');
    EXPECT_EQ(types.substr(types.size() - 2), "ZB");
  }
}

TEST_F(KermitSession, ReceivingFromAPeerThatLeavesOutSendInitFields) {
  ASSERT_EQ(pc::dos::makeDirectory("T:\\IN"), 0);
  struct Case {
    const char* what;
    std::string init;
    int format;
    std::string expect;
  };
  const Case cases[] = {
      {"no fields, binary", "", 0, "x\x8D\r#y"},
      {"only MAXL, binary", "H", 0, "x\x8D\r#y"},
      {"only MAXL, ASCII format", "H", 1, "x\r\r#y"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_config->kermitFileFormat = static_cast<uint8_t>(c.format);
    peer.sent.clear();
    std::string name = "R" + std::to_string(round++) + ".TXT";
    // The sender's packets in order; each of vortel's acknowledgements brings the next.
    std::vector<std::string> script = {packet('F', 1, name), packet('D', 2, "x#\xCD#M##y"),
                                       packet('Z', 3, ""), packet('B', 4, "")};
    if (c.format == 1) script[1] = withMarkParity(packet('D', 2, "x#M#M##y"));
    size_t next = 0;
    peer.answer = [&](const Sent& s) {
      if (s.type != 'Y' || next >= script.size()) return std::string();
      return script[next++];
    };
    peer.queueReceive(packet('S', 0, c.init));
    ASSERT_EQ(receive(), 0);
    EXPECT_EQ(readFile(hostPath("IN/" + name)), c.expect);
    ASSERT_EQ(peer.sent.size(), 5u);
    EXPECT_EQ(peer.sent[0].type, 'Y');
    EXPECT_EQ(peer.sent[0].data, "~' @-#");
    for (const Sent& s : peer.sent) EXPECT_EQ(s.raw.back(), '\r');
    EXPECT_EQ(peer.sent[4].seq, 4);
  }
}

TEST_F(KermitSession, SilenceEndsAfterTenRetriesWithAnErrorPacket) {
  put("A.BIN", std::string(2000, 'z'));
  struct Case {
    const char* what;
    std::string init;
    uint64_t minMs, maxMs;
  };
  // After the file header the peer falls silent: ten time-outs of the peer's TIME.
  const Case cases[] = {
      {"TIME 5", "~%", 45000, 61000},
      {"TIME 0: reads return at once", "~ ", 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.sent.clear();
    peer.answer = [&](const Sent& s) {
      return s.type == 'S' || s.type == 'F' ? packet('Y', s.seq, s.type == 'S' ? c.init : "") : std::string();
    };
    uint64_t before = shelltest::virtualMs();
    purgeReceive();
    EXPECT_EQ(send("A.BIN"), 1);
    uint64_t took = shelltest::virtualMs() - before;

    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    // The data packet is repeated after each of the first nine time-outs, then the
    // error packet ends it. (With TIME 0 the file header is repeated too before its
    // acknowledgement arrives.)
    std::string types;
    for (const Sent& s : peer.sent) types += s.type;
    ASSERT_GE(types.size(), 12u);
    EXPECT_EQ(types.substr(0, 2), "SF");
    EXPECT_EQ(types.substr(types.size() - 11), std::string(10, 'D') + "E");
    EXPECT_EQ(peer.sent.back().data, "Remote Timed Out!");
  }
}

TEST_F(KermitSession, ANakForTheNextPacketAcknowledgesThisOne) {
  put("A.BIN", "abc");
  // The peer answers the data packet (2) with a NAK for 3, and a NAK for 2 once.
  int naks = 0;
  peer.answer = [&](const Sent& s) {
    if (s.type == 'D') return packet('N', naks++ == 0 ? 2 : 3, "");
    return packet('Y', s.seq, s.type == 'S' ? "~%" : "");
  };
  EXPECT_EQ(send("A.BIN"), 0);
  std::string types;
  for (const Sent& s : peer.sent) types += s.type;
  EXPECT_EQ(types, "SFDDZB");  // repeated once for the NAK of 2, then on
}

TEST_F(KermitSession, ARepeatedPacketGetsItsAcknowledgementAgain) {
  ASSERT_EQ(pc::dos::makeDirectory("T:\\IN"), 0);
  struct Case {
    const char* what;
    int repeats;  // how often the peer sends its first data packet again
    int result;
  };
  const Case cases[] = {{"two repeats, then on", 2, 0}, {"repeated for ever: ten retries", 1000, 1}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.sent.clear();
    purgeReceive();
    std::string name = "REP" + std::to_string(round++) + ".TXT";
    int repeats = 0;
    peer.answer = [&](const Sent& s) {
      if (s.type == 'Y' && s.seq == 0) return packet('F', 1, name);
      if (s.type == 'Y' && s.seq == 1) return packet('D', 2, "hello");
      if (s.type == 'Y' && s.seq == 2 && repeats++ < c.repeats) return packet('D', 2, "hello");
      if (s.type == 'Y' && s.seq == 2) return packet('Z', 3, "");
      if (s.type == 'Y' && s.seq == 3) return packet('B', 4, "");
      return std::string();
    };
    peer.queueReceive(packet('S', 0, "~%"));
    EXPECT_EQ(receive(), c.result);
    EXPECT_EQ(readFile(hostPath("IN/" + name)), "hello");  // written once
    int acks = 0;
    for (const Sent& s : peer.sent) acks += s.type == 'Y' && s.seq == 2;
    EXPECT_EQ(acks, c.result == 0 ? 3 : 10);
    if (c.result != 0) {
      EXPECT_EQ(peer.sent.back().type, 'E');
      EXPECT_EQ(peer.sent.back().data, "Remote Aborted");
    }
  }
}

TEST_F(KermitSession, ErrorPacketsFromThePeerEndTheTransfer) {
  put("A.BIN", "abc");
  ASSERT_EQ(pc::dos::makeDirectory("T:\\IN"), 0);
  peer.answer = [](const Sent& s) {
    if (s.type == 'S') return packet('Y', 0, "~%");
    return s.type == 'F' ? packet('E', s.seq, "disk full") : std::string();
  };
  EXPECT_EQ(send("A.BIN"), 1);
  ASSERT_EQ(peer.sent.size(), 3u);
  EXPECT_EQ(peer.sent[1].type, 'F');
  EXPECT_EQ(peer.sent[2].data, "Remote Timed Out!");
  peer.sent.clear();
  peer.answer = [](const Sent& s) { return s.seq == 0 ? packet('E', 1, "cancelled") : std::string(); };
  peer.queueReceive(packet('S', 0, "~%"));
  EXPECT_EQ(receive(), 1);
  ASSERT_EQ(peer.sent.size(), 2u);
  EXPECT_EQ(peer.sent[0].type, 'Y');
  EXPECT_EQ(peer.sent[1].data, "Remote Aborted");
}

TEST_F(KermitSession, StartCharacterAppliesOnlyToWhatIsReceived) {
  put("A.BIN", "abc");
  g_config->kermitPacketStartChar = 2;
  struct Case {
    const char* what;
    uint8_t peerMark;
    int result;
  };
  const Case cases[] = {{"peer starts with the configured character", 2, 0},
                        {"peer starts with SOH: not accepted", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peer.sent.clear();
    peer.answer = [&](const Sent& s) { return packet('Y', s.seq, s.type == 'S' ? "~%" : "", c.peerMark); };
    EXPECT_EQ(send("A.BIN"), c.result);
    ASSERT_FALSE(peer.sent.empty());
    for (const Sent& s : peer.sent) EXPECT_EQ(s.raw[0], '\x01');
  }
}

}  // namespace
