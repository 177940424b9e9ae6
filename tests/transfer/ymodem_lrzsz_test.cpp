// Ymodem batches against lrzsz's sb and rb on COM1's exec: line (through the line
// simulator, which counts the bytes each way): the tail sizes, the announced length and
// time, 1K and 128-byte senders, and a name that is already taken.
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
#include "transfer/transfer_values.h"
#include "transfer/ymodem.h"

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

long reported(const std::string& report, const std::string& key) {
  size_t at = report.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::stol(report.substr(at + key.size() + 2));
}

long modified(const fs::path& p) {
  struct stat info{};
  return stat(p.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

void setModified(const fs::path& p, long seconds) {
  struct utimbuf times{seconds, seconds};
  utime(p.c_str(), &times);
}

// Block 0 and the data blocks of one file from this sender, without the EOT: 1024-byte
// blocks, and a tail below 128 bytes in a 128-byte block.
long wireBytes(size_t size) {
  long bytes = 133;
  size_t left = size;
  while (left >= 128) {
    bytes += 1029;
    left = left > 1024 ? left - 1024 : 0;
  }
  if (left > 0) bytes += 133;
  return bytes;
}

struct Case {
  const char* name;
  bool send;         // vortel sends
  const char* peer;  // run in the peer directory
};

const size_t kSizes[] = {100, 1100, 1300, 0, 5000};
const long kTime = 1500000000;  // even: DOS times have two-second steps

class YmodemLrzsz : public serialtest::SerialLineRig, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    SerialLineRig::SetUp();
    pc::useRealClock();
    peer_ = dir_ / "peer";
    up_ = dir_ / "UP";
    down_ = dir_ / "DL";
    fs::create_directories(peer_);
    fs::create_directories(up_);
    fs::create_directories(down_);
  }
  void startPeer(const std::string& command) {
    start("exec:cd '" + peer_.string() + "' && exec " VORTEL_BIN_DIR "/linesim --rate 0 --report ../report.txt -- " +
          command);
    setCurrentLineSpeed(115200);
  }
  void waitForReport() {
    waitTransmitterIdle();
    for (int i = 0; i < 1000 && readAll(dir_ / "report.txt").find('\n') == std::string::npos; ++i)
      pc::delayMs(10);
  }
  fs::path peer_, up_, down_;
};

TEST_P(YmodemLrzsz, BatchArrivesCutAndDated) {
  const Case& c = GetParam();
  std::vector<std::string> data;
  std::string names;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    data.push_back(randomBytes(kSizes[i], static_cast<unsigned>(i + 11)));
    std::string name = "f" + std::to_string(i) + ".bin";
    fs::path source = (c.send ? up_ : peer_) / name;
    std::ofstream(source, std::ios::binary) << data[i];
    setModified(source, kTime + 2 * static_cast<long>(i));
    names += " " + name;
  }
  // A name that is taken keeps its file; the new one gets the next version name.
  std::ofstream((c.send ? peer_ : down_) / "f0.bin") << "old";
  startPeer(c.send ? std::string(c.peer) : std::string(c.peer) + names);
  int result = c.send ? ymodemSend((up_.string() + "/*.bin").c_str(), false)
                      : ymodemReceive((down_.string() + "/").c_str(), false);
  ASSERT_EQ(result, 0);
  waitForReport();
  std::string report = readAll(dir_ / "report.txt");
  EXPECT_NE(report.find("status_b=0"), std::string::npos) << report;
  fs::path got = c.send ? peer_ : down_;
  long wire = 0;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    fs::path file = got / ("f" + std::to_string(i) + ".bin");
    if (!c.send && i == 0) file = got / "f0.bi0";  // ours; rb has its own rule for taken names
    if (c.send && i == 0) file = got / "f0.bin.0";
    EXPECT_EQ(readAll(file), data[i]) << file;
    EXPECT_EQ(modified(file), kTime + 2 * static_cast<long>(i)) << file;
    wire += wireBytes(kSizes[i]);
  }
  EXPECT_EQ(readAll(got / "f0.bin"), "old");
  if (c.send) {
    // Each file's blocks and its EOT (more when rb asks again), then the empty block 0.
    long sent = reported(report, "a_to_b");
    EXPECT_GE(sent, wire + 133 + 5) << report;
    EXPECT_LE(sent, wire + 133 + 5 * 5) << report;
  }
}

const Case kCases[] = {
    {"send_to_rb", true, "rb -b -E"},
    {"receive_from_sb_1k", false, "sb -k"},
    {"receive_from_sb_128", false, "sb"},
};

INSTANTIATE_TEST_SUITE_P(Peers, YmodemLrzsz, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(YmodemLrzsz, PatternMatchingNothingSendsOnlyTheEndOfTheBatch) {
  startPeer("rb -b");
  ASSERT_EQ(ymodemSend((up_.string() + "/*.none").c_str(), false), 0);
  waitForReport();
  std::string report = readAll(dir_ / "report.txt");
  EXPECT_EQ(reported(report, "a_to_b"), 133) << report;
  EXPECT_TRUE(fs::is_empty(peer_));
}

}  // namespace
