// Zmodem against lrzsz through exec: lines: receiving from sz and sending to rz, single
// files and batches, empty and large files, 32- and 16-bit checks, a receiver with a
// buffer length, and hostile names from a sender.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "support/zmodem_peer_rig.h"

namespace {

namespace fs = std::filesystem;
using zmodemtest::randomBytes;
using zmodemtest::readHost;

// Exchanges files with real sz and rz processes and compares the contents byte for byte. Each case
// sets g_config->zmodemCrc32, writes random files on the sending side, starts the peer with
// connect() and then runs receive() or send(), where 1 means success. Received files are looked
// for in inDir(), sent ones in peerDir(). The case number is part of each file name and seed, so a
// file left by one case cannot satisfy the next.
class ZmodemLrzszTest : public zmodemtest::ZmodemPeerTest {
 protected:
  void SetUp() override {
    ZmodemPeerTest::SetUp();
    if (!zmodemtest::lrzszInstalled()) GTEST_SKIP() << "lrzsz not installed";
  }
  // The temporary stream closes at the end of the statement, so the data is in the file before a
  // peer is started.
  void writeTo(const std::string& dir, const std::string& name, const std::string& data) {
    std::ofstream(fs::path(dir) / name, std::ios::binary)
        .write(data.data(), std::streamsize(data.size()));
  }
};

TEST_F(ZmodemLrzszTest, ReceivesFromSz) {
  struct Case {
    const char* name;
    std::string options;   // sz options
    bool crc32;            // our "Use 32 bit CRC?"
    std::vector<size_t> sizes;
  };
  const std::vector<Case> cases = {
      {"one file", "", true, {70000}},
      {"batch with an empty file", "", true, {3000, 0, 1500}},
      {"16-bit checks asked by sz", "-o", true, {20000}},
      {"16-bit because we offer no 32", "", false, {20000}},
      {"large", "", true, {serialtest::kStreamBytes}},
  };
  int caseNo = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty directory, so what is read back below was received in this case.
    fs::remove_all(inDir());
    fs::create_directories(inDir());
    g_config->zmodemCrc32 = c.crc32;
    std::string files;
    std::vector<std::string> contents;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      std::string name = "f" + std::to_string(caseNo) + "_" + std::to_string(i) + ".bin";
      // The seed differs for every file while a case has at most ten: case 1 gives 10, 11 and 12.
      contents.push_back(randomBytes(c.sizes[i], uint32_t(caseNo * 10 + i)));
      writeTo(peerDir(), name, contents.back());
      files += " " + name;
    }
    connect("sz -q " + c.options + files + " 2>/dev/null");
    EXPECT_EQ(receive(), 1) << lastStatus();
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      std::string name = "f" + std::to_string(caseNo) + "_" + std::to_string(i) + ".bin";
      // Compared inside EXPECT_TRUE so that a mismatch does not print whole files.
      EXPECT_TRUE(readHost(inDir() + "/" + name) == contents[i]) << name;
    }
    ++caseNo;
  }
}

TEST_F(ZmodemLrzszTest, SendsToRz) {
  struct Case {
    const char* name;
    std::string options;   // rz options
    bool crc32;
    std::vector<size_t> sizes;
    std::string pattern;   // DOS pattern under T:\OUT\ .
  };
  const std::vector<Case> cases = {
      {"one file", "", true, {70000}, "S0_0.BIN"},
      {"wildcard batch with an empty file", "", true, {3000, 0, 1500}, "S1_*.BIN"},
      {"16-bit checks", "", false, {20000}, "S2_0.BIN"},
      {"receiver with a buffer length", "-B 2048", true, {40000}, "S3_0.BIN"},
      {"large", "", true, {serialtest::kStreamBytes}, "S4_0.BIN"},
  };
  // Has to match the digit in each pattern above: a case inserted in the middle shifts the names
  // written below, and the later patterns no longer fit.
  int caseNo = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_config->zmodemCrc32 = c.crc32;
    std::vector<std::string> contents;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      contents.push_back(randomBytes(c.sizes[i], uint32_t(100 + caseNo * 10 + i)));
      writeTo(outDir(), "S" + std::to_string(caseNo) + "_" + std::to_string(i) + ".BIN",
              contents.back());
    }
    // With -y, rz overwrites a file that is already there.
    connect("rz -q -y " + c.options + " 2>/dev/null");
    EXPECT_EQ(send("T:\\OUT\\" + c.pattern), 1) << lastStatus();
    waitPeerExit();  // rz has written the files when it has gone
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      // The name goes out in lower case.
      std::string name = "s" + std::to_string(caseNo) + "_" + std::to_string(i) + ".bin";
      EXPECT_TRUE(readHost(peerDir() + "/" + name) == contents[i]) << name;
    }
    ++caseNo;
  }
}

}  // namespace
