// Whole runs of vortel, headless: a Ymodem batch from sb through PgDn into the download
// directory, and a Ymodem-G download ended by one corrupted block with the status shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/companions_run.h"
#include "support/dos_temp_drive.h"
#include "support/harness_home.h"
#include "transfer/crc.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using companions::readFile;

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

long modified(const std::string& p) {
  struct stat info{};
  return stat(p.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

std::string crcFrame(int number, std::string data, size_t size) {
  data.resize(size, '\x1A');
  std::string f{size == 1024 ? '\x02' : '\x01', static_cast<char>(number), static_cast<char>(255 - number)};
  f += data;
  uint16_t c = 0;
  for (unsigned char ch : data) c = crc16Update(ch, c);
  c = crc16Update(0, crc16Update(0, c));
  f += static_cast<char>(c >> 8);
  f += static_cast<char>(c & 0xFF);
  return f;
}

const char kExitWithoutCarrier[] = "{Alt-X}{until Exit from Vortel?}y";

class YmodemRun : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = root_ + "/h";
    peer_ = root_ + "/peer";
    ConfigRecord config = harness::defaultConfigFor(home_);
    config.defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s
    config.noiseAfterTransfers = 0;
    harness::prepareHome(home_, config);
    fs::create_directories(peer_);
  }
  int run(const std::string& keys, const std::string& line) {
    std::string options = "--home '" + home_ + "' --screen final.txt --timeout 60 --com1 \"exec:cd '" + peer_ +
                          "' && " + line + "\"";
    return harness::runHeadless(home_, keys, options);
  }
  std::string dump(const std::string& name) { return readFile(home_ + "/" + name); }
  std::string diagnostics() { return readFile(home_ + "/stderr.txt") + dump("final.txt"); }

  // The program directory must fit the configuration's 28-character path rule.
  testsupport::TempDir scratch_{"vy"};
  std::string root_ = scratch_.path(), home_, peer_;
};

TEST_F(YmodemRun, BatchFromSbThroughPgDn) {
  const std::string a = randomBytes(1100, 1), b = randomBytes(100, 2);
  std::ofstream(peer_ + "/a.bin", std::ios::binary) << a;
  std::ofstream(peer_ + "/b.bin", std::ios::binary) << b;
  struct utimbuf times{1400000000, 1400000000};
  utime((peer_ + "/a.bin").c_str(), &times);
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}Y{until End of File Transfer}{dump window}{wait 2500}{dump after}" +
                     kExitWithoutCarrier;
  ASSERT_EQ(run(keys, VORTEL_BIN_DIR "/linesim --rate 115200 --latency-ms 5 --report ls.txt -- sb -k a.bin b.bin"), 0)
      << diagnostics();
  EXPECT_EQ(readFile(home_ + "/a.bin"), a);
  EXPECT_EQ(readFile(home_ + "/b.bin"), b);
  EXPECT_EQ(modified(home_ + "/a.bin"), 1400000000);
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
  std::string bad = crcFrame(2, data.substr(1024, 1024), 1024);
  bad[500] ^= 0x10;
  std::ofstream(peer_ + "/stream.bin", std::ios::binary)
      << crcFrame(0, header, 128) + crcFrame(1, data.substr(0, 1024), 1024) + bad +
             crcFrame(3, data.substr(2048), 1024);
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}G{until Too Many Errors}{dump window}{wait 2500}" + kExitWithoutCarrier;
  // A streaming sender that starts at the receiver's first byte and never listens again.
  ASSERT_EQ(run(keys, "sh -c 'dd bs=1 count=1 status=none >/dev/null; cat stream.bin; sleep 1'"), 0)
      << diagnostics();
  std::string window = dump("window");
  EXPECT_NE(window.find("Ymodem-G Batch Download"), std::string::npos) << window;
  EXPECT_NE(window.find("Too Many Errors, Xfer Cancelled"), std::string::npos) << window;
  EXPECT_NE(window.find("Error Count:  1"), std::string::npos) << window;
  // The good block stays, dated from the header but not cut to its length.
  EXPECT_EQ(readFile(home_ + "/c.bin"), data.substr(0, 1024));
  EXPECT_EQ(modified(home_ + "/c.bin"), 1500000000);
}

}  // namespace
