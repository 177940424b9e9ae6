// Ymodem batches against lrzsz's sb and rb on COM1's exec: line (through the line
// simulator, which counts the bytes each way): the tail sizes, the announced length and
// time, 1K and 128-byte senders, and a name that is already taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/linesim_peer_rig.h"
#include "support/text_files.h"
#include "transfer/ymodem.h"

namespace {

namespace fs = std::filesystem;
using textfiles::readFile;
using transfertest::modifiedTime;
using transfertest::randomBytes;
using transfertest::reported;
using transfertest::setModifiedTime;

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

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const size_t kSizes[] = {100, 1100, 1300, 0, 5000};
const long kTime = 1500000000;  // even: DOS times have two-second steps

class YmodemLrzsz : public transfertest::LinesimPeerRig, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    LinesimPeerRig::SetUp();
    peer_ = dir_ / "peer";
    up_ = dir_ / "UP";
    down_ = dir_ / "DL";
    fs::create_directories(peer_);
    fs::create_directories(up_);
    fs::create_directories(down_);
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
    setModifiedTime(source, kTime + 2 * static_cast<long>(i));
    names += " " + name;
  }
  // A name that is taken keeps its file; the new one gets the next version name.
  std::ofstream((c.send ? peer_ : down_) / "f0.bin") << "old";
  startPeer(peer_, c.send ? std::string(c.peer) : std::string(c.peer) + names);
  int result = c.send ? ymodemSend((up_.string() + "/*.bin").c_str(), false)
                      : ymodemReceive((down_.string() + "/").c_str(), false);
  ASSERT_EQ(result, 0);
  const std::string report = waitForReport();
  EXPECT_NE(report.find("status_b=0"), std::string::npos) << report;
  fs::path got = c.send ? peer_ : down_;
  long wire = 0;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    fs::path file = got / ("f" + std::to_string(i) + ".bin");
    if (!c.send && i == 0) file = got / "f0.bi0";  // ours; rb has its own rule for taken names
    if (c.send && i == 0) file = got / "f0.bin.0";
    EXPECT_EQ(readFile(file), data[i]) << file;
    EXPECT_EQ(modifiedTime(file), kTime + 2 * static_cast<long>(i)) << file;
    wire += wireBytes(kSizes[i]);
  }
  EXPECT_EQ(readFile(got / "f0.bin"), "old");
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
  startPeer(peer_, "rb -b");
  ASSERT_EQ(ymodemSend((up_.string() + "/*.none").c_str(), false), 0);
  const std::string report = waitForReport();
  EXPECT_EQ(reported(report, "a_to_b"), 133) << report;
  EXPECT_TRUE(fs::is_empty(peer_));
}

}  // namespace
