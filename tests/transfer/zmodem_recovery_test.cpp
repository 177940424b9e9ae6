// Crash recovery against lrzsz: a receive cut off when the sender dies, resumed by our
// option and by the sender's request; a send cut off, resumed by rz -r. And hostile
// names from a sender, which must all land inside the download directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "support/zmodem_peer_rig.h"

namespace {

namespace fs = std::filesystem;
using zmodemtest::randomBytes;
using zmodemtest::readHost;
using zmodemtest::sha256;

class ZmodemRecoveryTest : public zmodemtest::ZmodemPeerTest {
 protected:
  void SetUp() override {
    ZmodemPeerTest::SetUp();
    if (!zmodemtest::lrzszInstalled()) GTEST_SKIP() << "lrzsz not installed";
  }
  void writeTo(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
  }
  // Every regular file below the scratch directory, as a relative path.
  std::set<std::string> allFiles() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir_).string());
    return out;
  }
};

// 100 KB take about 9 s at 115200 bit/s; the sender is killed after 3.
constexpr size_t kFileSize = 100 * 1024;
const char kCutOff[] = "timeout -s KILL 3 ";

TEST_F(ZmodemRecoveryTest, InterruptedReceiveIsResumed) {
  struct Case {
    const char* name;
    bool ourOption;         // "Allow Receive Crash Recovery?"
    std::string szResume;   // sz asks to resume (ZF0 = 3)
  };
  const std::vector<Case> cases = {{"our option", true, ""}, {"sender's request", false, "-r "}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "cut" + std::to_string(n) + ".bin";
    const std::string data = randomBytes(kFileSize, 40 + n++);
    writeTo(fs::path(peerDir()) / name, data);
    g_config->zmodemReceiveCrashRecovery = c.ourOption;

    connect(std::string(kCutOff) + "sz -q " + name + " 2>/dev/null");
    EXPECT_EQ(receive(), 0);
    EXPECT_NE(lastStatus().find("Lost Carrier Signal"), std::string::npos) << lastStatus();
    uintmax_t partial = fs::file_size(fs::path(inDir()) / name);
    EXPECT_GT(partial, 0u);
    EXPECT_LT(partial, kFileSize);

    connect("sz -q " + c.szResume + name + " 2>/dev/null");
    EXPECT_EQ(receive(), 1) << lastStatus();
    // Appended to the partial copy, not stored under a new version name.
    EXPECT_EQ(sha256(readHost(inDir() + "/" + name)), sha256(data));
    EXPECT_FALSE(fs::exists(fs::path(inDir()) / (name.substr(0, name.size() - 1) + "0")));
  }
}

TEST_F(ZmodemRecoveryTest, InterruptedReceiveWithoutRecoveryStartsAFreshCopy) {
  const std::string data = randomBytes(kFileSize, 50);
  writeTo(fs::path(peerDir()) / "fresh.bin", data);
  g_config->zmodemReceiveCrashRecovery = 0;
  connect(std::string(kCutOff) + "sz -q fresh.bin 2>/dev/null");
  EXPECT_EQ(receive(), 0);
  std::string partial = readHost(inDir() + "/fresh.bin");
  connect("sz -q fresh.bin 2>/dev/null");
  EXPECT_EQ(receive(), 1) << lastStatus();
  EXPECT_EQ(readHost(inDir() + "/fresh.bin"), partial);
  EXPECT_EQ(sha256(readHost(inDir() + "/fresh.bi0")), sha256(data));
}

TEST_F(ZmodemRecoveryTest, InterruptedSendIsResumedByRz) {
  const std::string data = randomBytes(kFileSize, 60);
  writeTo(fs::path(outDir()) / "SENT.BIN", data);
  g_config->zmodemSendCrashRecovery = 1;
  // rz keeps what it wrote when it is told to stop (SIGTERM).
  connect("timeout 3 rz -q -y 2>/dev/null");
  EXPECT_EQ(send("T:\\OUT\\SENT.BIN"), 0);
  waitPeerExit();
  uintmax_t partial = fs::file_size(fs::path(peerDir()) / "sent.bin");
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, kFileSize);

  connect("rz -q -r 2>/dev/null");
  EXPECT_EQ(send("T:\\OUT\\SENT.BIN"), 1) << lastStatus();
  waitPeerExit();
  EXPECT_EQ(sha256(readHost(peerDir() + "/sent.bin")), sha256(data));
}

TEST_F(ZmodemRecoveryTest, HostileNamesStayInsideTheDownloadDirectory) {
  // Names as sz -f sends them: relative and absolute paths, DOS separators and drives,
  // a long name, control characters.
  fs::create_directories(dir_ / "peer" / "sub");
  const std::string longName(200, 'L');
  struct Sent {
    fs::path where;     // the file on the sender's side
    std::string asGiven;  // the argument sz gets (and sends)
  };
  const std::vector<Sent> sent = {
      {dir_ / "up.bin", "../up.bin"},
      {dir_ / "peer" / "abs.bin", (dir_ / "peer" / "abs.bin").string()},
      {dir_ / "peer" / "a\\b\\c", "'a\\b\\c'"},
      {dir_ / "peer" / "C:x", "C:x"},
      {dir_ / "peer" / longName, longName},
      {dir_ / "peer" / "ctl\x01\x1b[2Jname", "\"$(printf 'ctl\\001\\033[2Jname')\""},
      {dir_ / "peer" / "sub" / "..." , "sub/..."},
  };
  std::multiset<std::string> contents;
  std::string args;
  int n = 0;
  for (const Sent& s : sent) {
    std::string data = randomBytes(500 + 10 * n, 70 + n);
    ++n;
    writeTo(s.where, data);
    contents.insert(data);
    args += " " + s.asGiven;
  }
  const std::set<std::string> before = allFiles();
  connect("sz -q -f" + args + " 2>/dev/null");
  receive();
  waitPeerExit();
  // Every new file is directly inside in/, and each holds one of the files sent.
  std::multiset<std::string> received;
  for (const std::string& f : allFiles()) {
    if (before.count(f)) continue;
    fs::path p(f);
    EXPECT_EQ(p.parent_path().string(), "in") << f;
    received.insert(readHost((dir_ / p).string()));
  }
  for (const std::string& r : received) EXPECT_EQ(contents.count(r), 1u);
  // Names that keep a usable last component are received, the others refused.
  EXPECT_GE(received.size(), 5u);
  // Nothing sent was changed.
  for (const Sent& s : sent) EXPECT_TRUE(fs::exists(s.where));
}

}  // namespace
