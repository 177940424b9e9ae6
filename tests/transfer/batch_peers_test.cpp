// Ymodem, Ymodem-G and the SEAlink-derived protocol between two copies of our own code
// joined by the line simulator (the far end is this program started again), both ways;
// and the SEAlink-derived sender against lrzsz's rx, a plain Xmodem receiver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/linesim_peer_rig.h"
#include "support/text_files.h"
#include "support/transfer_peer.h"
#include "transfer/protocol_list.h"
#include "transfer/sealink.h"
#include "transfer/transfer_values.h"

namespace {

namespace fs = std::filesystem;
using textfiles::readFile;
using transfertest::modifiedTime;
using transfertest::randomBytes;
using transfertest::reported;
using transfertest::setModifiedTime;

class BatchPeers : public transfertest::LinesimPeerRig {
 protected:
  void SetUp() override {
    LinesimPeerRig::SetUp();
    for (fs::path* p : {&up_, &down_}) {
      *p = dir_ / (p == &up_ ? "UP" : "DL");
      fs::create_directories(*p);
    }
  }
  void TearDown() override {
    unsetenv("VORTEL_TRANSFER_PEER");
    LinesimPeerRig::TearDown();
  }
  // Runs `protocol` with this side sending (or receiving) against the far-end copy.
  int transfer(int protocol, bool weSend, const std::string& line = "--rate 115200 --latency-ms 5") {
    transferpeer::Role far{protocol, !weSend, weSend ? down_.string() + "/" : up_.string() + "/*.*"};
    startLine(transferpeer::peerWiring(far, line + " --report " + reportPath()));
    transferpeer::Role near{protocol, weSend, weSend ? up_.string() + "/*.*" : down_.string() + "/"};
    int result = transferpeer::runRole(near);
    waitForReport();
    return result;
  }
  fs::path up_, down_;
};

TEST(TransferPeer, FarEnd) {
  transferpeer::runPeerIfAsked();
  GTEST_SKIP() << "runs only as the far end of another test";
}

struct Case {
  const char* name;
  int protocol;
  bool weSend;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// 40000 bytes are 313 SEAlink blocks: the block numbers wrap past 255.
const size_t kSizes[] = {100, 1100, 1300, 0, 40000};
const long kTime = 1600000000;

class BatchBothWays : public BatchPeers, public ::testing::WithParamInterface<Case> {};

TEST_P(BatchBothWays, EveryFileArrivesWithItsLengthAndTime) {
  const Case& c = GetParam();
  std::vector<std::string> data;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    data.push_back(randomBytes(kSizes[i], static_cast<unsigned>(i * 7 + 1)));
    fs::path source = up_ / ("f" + std::to_string(i) + ".bin");
    std::ofstream(source, std::ios::binary) << data[i];
    setModifiedTime(source, kTime + 2 * static_cast<long>(i));
  }
  ASSERT_EQ(transfer(c.protocol, c.weSend), 0) << readFile(reportPath());
  std::string report = readFile(reportPath());
  EXPECT_NE(report.find("status_b=0"), std::string::npos) << report;
  size_t count = 0;
  for (auto& entry : fs::directory_iterator(down_)) {
    (void)entry;
    ++count;
  }
  EXPECT_EQ(count, std::size(kSizes));
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    fs::path file = down_ / ("f" + std::to_string(i) + ".bin");
    EXPECT_EQ(readFile(file), data[i]) << file;
    EXPECT_EQ(modifiedTime(file), kTime + 2 * static_cast<long>(i)) << file;
  }
}

const Case kCases[] = {
    {"ymodem_send", kProtocolYmodem, true},       {"ymodem_receive", kProtocolYmodem, false},
    {"ymodem_g_send", kProtocolYmodemG, true},    {"ymodem_g_receive", kProtocolYmodemG, false},
    {"sealink_send", kProtocolSealink, true},     {"sealink_receive", kProtocolSealink, false},
};

INSTANTIATE_TEST_SUITE_P(Protocols, BatchBothWays, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// rx numbers no reply: stop-and-wait, the header block taken by rx as a repeat of the
// block before block 1, and the batch over after the one file rx takes; rx -c asks for
// CRC blocks, plain rx for checksum blocks.
class SealinkToRx : public BatchPeers, public ::testing::WithParamInterface<const char*> {};

TEST_P(SealinkToRx, StopAndWait) {
  const std::string data = randomBytes(3000, 9);
  std::ofstream(up_ / "x.bin", std::ios::binary) << data;
  startPeer(down_, std::string("rx -b ") + GetParam() + " got.bin", "--rate 115200 --latency-ms 5");
  setWildcardRestart(true);
  ASSERT_EQ(sealinkSend((up_.string() + "/x.bin").c_str()), 0);
  const std::string report = waitForReport();
  std::string got = readFile(down_ / "got.bin");
  ASSERT_EQ(got.size(), 3072u);
  EXPECT_EQ(got.substr(0, data.size()), data);
  EXPECT_EQ(got.find_first_not_of('\x1A', data.size()), std::string::npos);
  // The header, 24 blocks and one EOT, each block once.
  EXPECT_EQ(reported(report, "a_to_b"), 25 * (*GetParam() ? 133 : 132) + 1) << report;
}

INSTANTIATE_TEST_SUITE_P(Options, SealinkToRx, ::testing::Values("", "-c"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "crc_option" : "plain");
                         });

}  // namespace
