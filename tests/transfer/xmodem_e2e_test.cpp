// Whole runs of vortel, headless, with lrzsz on COM1's exec: line through the line
// simulator: PgDn and PgUp through the pick list and the name prompts to a file moved
// intact, the status window as drawn, Esc and a lost carrier.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/companions_run.h"
#include "support/dos_temp_drive.h"
#include "support/harness_home.h"

namespace {

namespace fs = std::filesystem;
using companions::readFile;

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// What an Xmodem receiver keeps: whole 128-byte (or 1024-byte) blocks, Ctrl-Z filled.
std::string padded(const std::string& data, size_t block) {
  std::string s = data;
  while (s.size() % block != 0) s += '\x1A';
  return s;
}

const std::string kLine = VORTEL_BIN_DIR "/linesim --rate 115200 --latency-ms 5 --seed 3 --report linesim.txt -- ";
const char kExitWithoutCarrier[] = "{Alt-X}{until Exit from Vortel?}y";

class XmodemRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program directory must fit the configuration's 28-character path rule.
    char name[] = "/tmp/vx-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    home_ = root_ + "/h";
    ConfigRecord config = harness::defaultConfigFor(home_);
    config.defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s
    config.noiseAfterTransfers = 0;
    config.guessFileNames = 0;
    harness::prepareHome(home_, config);
  }
  // vortel in the home directory with the peer (run in `peerDir`) on COM1.
  int run(const std::string& keys, const std::string& peer, const std::string& peerDir, int timeout = 60) {
    std::string line = "cd '" + peerDir + "' && " + kLine + peer;
    std::string options = "--home '" + home_ + "' --screen final.txt --timeout " + std::to_string(timeout) +
                          " --com1 \"exec:" + line + "\"";
    return harness::runHeadless(home_, keys, options);
  }
  std::string dump(const std::string& name) { return readFile(home_ + "/" + name); }
  std::string diagnostics() { return readFile(home_ + "/stderr.txt") + dump("final.txt"); }

  void TearDown() override { dostest::removeTree(root_); }
  std::string peerDir() {
    fs::create_directories(root_ + "/peer");
    return root_ + "/peer";
  }

  std::string root_, home_;
};

TEST_F(XmodemRun, DownloadFromSxWithThe1kProtocol) {
  const std::string data = randomBytes(5000, 1);
  std::ofstream(peerDir() + "/data.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}K{until Download Filename}{End}GOT.BIN{Enter}"
                     "{until End of File Transfer}{dump window}{wait 2500}{dump after}" + kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "sx -k data.bin", peerDir()), 0) << diagnostics();
  // sx -k sends 1024-byte blocks and ends with 128-byte ones: 4 x 1024 + 8 x 128.
  EXPECT_EQ(readFile(home_ + "/GOT.BIN"), padded(data, 128));
  std::string window = dump("window");
  EXPECT_NE(window.find("1K-Xmodem Download"), std::string::npos) << window;
  EXPECT_NE(window.find("Receiving: "), std::string::npos);
  EXPECT_NE(window.find("End of File Transfer"), std::string::npos);
  EXPECT_EQ(dump("after").find("1K-Xmodem Download"), std::string::npos);  // closed after the pause
}

TEST_F(XmodemRun, UploadToRx) {
  const std::string data = randomBytes(3000, 2);
  std::ofstream(home_ + "/src.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgUp}{until Up Load}X{until Upload Filename}{End}SRC.BIN{Enter}"
                     "{until Sending File}{until End of File Transfer}{dump window}{wait 2500}" + kExitWithoutCarrier;
  // rx starts once the upload waits for it, as a user starts it first and then presses PgUp.
  ASSERT_EQ(run(keys, "sh -c 'sleep 3; exec rx -c -b got.bin'", peerDir()), 0) << diagnostics();
  EXPECT_EQ(readFile(peerDir() + "/got.bin").substr(0, data.size()), data);
  std::string window = dump("window");
  EXPECT_NE(window.find("Xmodem Upload"), std::string::npos) << window;
  EXPECT_NE(window.find("CRC - 16"), std::string::npos) << window;
}

}  // namespace
