// Whole runs of vortel, headless: a Ymodem batch from sb through PgDn into the download
// directory, and a Ymodem-G download ended by one corrupted block with the status shown.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/block_far_end.h"
#include "support/companions_run.h"
#include "support/harness_home.h"
#include "support/transfer_run.h"

namespace {

using blocktest::frame;
using companions::readFile;
using transfertest::kExitWithoutCarrier;
using transfertest::modifiedTime;
using transfertest::randomBytes;

class YmodemRun : public transfertest::TransferRun {};

TEST_F(YmodemRun, BatchFromSbThroughPgDn) {
  const std::string a = randomBytes(1100, 1), b = randomBytes(100, 2);
  std::ofstream(peerDir() + "/a.bin", std::ios::binary) << a;
  std::ofstream(peerDir() + "/b.bin", std::ios::binary) << b;
  struct utimbuf times{1400000000, 1400000000};
  utime((peerDir() + "/a.bin").c_str(), &times);
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}Y{until End of File Transfer}{dump window}{wait 2500}{dump after}" +
                     kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "sb -k a.bin b.bin", 60, "--rate 115200 --latency-ms 5"), 0) << diagnostics();
  EXPECT_EQ(readFile(home_ + "/a.bin"), a);
  EXPECT_EQ(readFile(home_ + "/b.bin"), b);
  EXPECT_EQ(modifiedTime(home_ + "/a.bin"), 1400000000);
  std::string window = dump("window");
  EXPECT_NE(window.find("Ymodem Batch Download"), std::string::npos) << window;
  EXPECT_NE(window.find("CRC - 16"), std::string::npos) << window;
  EXPECT_EQ(dump("after").find("Ymodem Batch Download"), std::string::npos);
}

TEST_F(YmodemRun, OneCorruptedYmodemGBlockEndsTheDownload) {
  char numbers[40];
  std::snprintf(numbers, sizeof numbers, "3000 %lo 0 0", 1500000000ul);  // the time in octal
  std::string header = std::string("c.bin") + '\0' + numbers;
  header.resize(128, '\0');
  const std::string data = randomBytes(3000, 3);
  std::string bad = frame(2, data.substr(1024, 1024), true, 1024);
  bad[500] ^= 0x10;
  std::ofstream(peerDir() + "/stream.bin", std::ios::binary)
      << frame(0, header, true, 128) + frame(1, data.substr(0, 1024), true, 1024) + bad +
             frame(3, data.substr(2048), true, 1024);
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}G{until Too Many Errors}{dump window}{wait 2500}" + kExitWithoutCarrier;
  // A streaming sender that starts at the receiver's first byte and never listens again.
  ASSERT_EQ(runOn(keys, inPeerDir("sh -c 'dd bs=1 count=1 status=none >/dev/null; cat stream.bin; sleep 1'")), 0)
      << diagnostics();
  std::string window = dump("window");
  EXPECT_NE(window.find("Ymodem-G Batch Download"), std::string::npos) << window;
  EXPECT_NE(window.find("Too Many Errors, Xfer Cancelled"), std::string::npos) << window;
  EXPECT_NE(window.find("Error Count:  1"), std::string::npos) << window;
  // The good block stays, dated from the header but not cut to its length.
  EXPECT_EQ(readFile(home_ + "/c.bin"), data.substr(0, 1024));
  EXPECT_EQ(modifiedTime(home_ + "/c.bin"), 1500000000);
}

}  // namespace
