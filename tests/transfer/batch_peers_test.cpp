// Ymodem, Ymodem-G and the SEAlink-derived protocol between two copies of our own code
// joined by the line simulator (the far end is this program started again), both ways;
// and the SEAlink-derived sender against lrzsz's rx, a plain Xmodem receiver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "serial/uart_driver.h"
#include "support/serial_line_rig.h"
#include "support/transfer_peer.h"
#include "transfer/protocol_list.h"
#include "transfer/sealink.h"
#include "transfer/transfer_values.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

long modified(const fs::path& p) {
  struct stat info{};
  return stat(p.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

void setModified(const fs::path& p, long seconds) {
  struct utimbuf times{seconds, seconds};
  utime(p.c_str(), &times);
}

long reported(const std::string& report, const std::string& key) {
  size_t at = report.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::stol(report.substr(at + key.size() + 2));
}

class BatchPeers : public serialtest::SerialLineRig {
 protected:
  void SetUp() override {
    SerialLineRig::SetUp();
    pc::useRealClock();
    for (fs::path* p : {&up_, &down_}) {
      *p = dir_ / (p == &up_ ? "UP" : "DL");
      fs::create_directories(*p);
    }
  }
  void TearDown() override {
    unsetenv("VORTEL_TRANSFER_PEER");
    SerialLineRig::TearDown();
  }
  // Runs `protocol` with this side sending (or receiving) against the far-end copy.
  int transfer(int protocol, bool weSend, const std::string& line = "--rate 115200 --latency-ms 5") {
    transferpeer::Role far{protocol, !weSend, weSend ? down_.string() + "/" : up_.string() + "/*.*"};
    start(transferpeer::peerWiring(far, line + " --report " + (dir_ / "report.txt").string()));
    setCurrentLineSpeed(115200);
    transferpeer::Role near{protocol, weSend, weSend ? up_.string() + "/*.*" : down_.string() + "/"};
    int result = transferpeer::runRole(near);
    waitTransmitterIdle();
    for (int i = 0; i < 1500 && readAll(dir_ / "report.txt").find('\n') == std::string::npos; ++i)
      pc::delayMs(10);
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
    setModified(source, kTime + 2 * static_cast<long>(i));
  }
  ASSERT_EQ(transfer(c.protocol, c.weSend), 0) << readAll(dir_ / "report.txt");
  std::string report = readAll(dir_ / "report.txt");
  EXPECT_NE(report.find("status_b=0"), std::string::npos) << report;
  size_t count = 0;
  for (auto& entry : fs::directory_iterator(down_)) {
    (void)entry;
    ++count;
  }
  EXPECT_EQ(count, std::size(kSizes));
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    fs::path file = down_ / ("f" + std::to_string(i) + ".bin");
    EXPECT_EQ(readAll(file), data[i]) << file;
    EXPECT_EQ(modified(file), kTime + 2 * static_cast<long>(i)) << file;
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
  start("exec:cd '" + down_.string() + "' && exec " VORTEL_BIN_DIR
        "/linesim --rate 115200 --latency-ms 5 --report ../report.txt -- rx -b " + GetParam() + " got.bin");
  setCurrentLineSpeed(115200);
  setWildcardRestart(true);
  ASSERT_EQ(sealinkSend((up_.string() + "/x.bin").c_str()), 0);
  waitTransmitterIdle();
  for (int i = 0; i < 1500 && readAll(dir_ / "report.txt").find('\n') == std::string::npos; ++i)
    pc::delayMs(10);
  std::string got = readAll(down_ / "got.bin");
  ASSERT_EQ(got.size(), 3072u);
  EXPECT_EQ(got.substr(0, data.size()), data);
  EXPECT_EQ(got.find_first_not_of('\x1A', data.size()), std::string::npos);
  // The header, 24 blocks and one EOT, each block once.
  std::string report = readAll(dir_ / "report.txt");
  EXPECT_EQ(reported(report, "a_to_b"), 25 * (*GetParam() ? 133 : 132) + 1) << report;
}

INSTANTIATE_TEST_SUITE_P(Options, SealinkToRx, ::testing::Values("", "-c"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "crc_option" : "plain");
                         });

}  // namespace
