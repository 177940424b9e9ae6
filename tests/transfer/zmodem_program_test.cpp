// Whole runs of vortel with lrzsz on COM1: a download through PgDn, an upload of a
// wildcard batch through PgUp, the automatic download when sz starts, and sz's start
// shown as plain text when the automatic download is off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"
#include "support/harness_home.h"
#include "support/temp_dir.h"
#include "support/zmodem_peer_rig.h"

namespace {

namespace fs = std::filesystem;
using zmodemtest::randomBytes;
using zmodemtest::readHost;

// Runs the whole program with scripted keys against lrzsz and judges it by its exit status, its
// screen and the files left on disk. The scratch directory is drive D:, with in and out as the
// download and upload directories, and the peer works in the peer subdirectory. Settings are
// changed through home_.config() before run(), which passes the drive and the peer command to the
// program. The {until ...} steps in the key scripts wait for text on the screen, so the keys after
// them are not sent too early.
class ZmodemProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zmodemtest::lrzszInstalled()) GTEST_SKIP() << "lrzsz not installed";
    for (const char* sub : {"in", "out", "peer"}) fs::create_directories(root_ / sub);
    setPaddedText(home_.config().downloadDirectory, "D:\\IN\\");
    setPaddedText(home_.config().uploadDirectory, "D:\\OUT\\");
    home_.config().guessFileNames = 0;
    home_.config().defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s
  }
  void write(const std::string& sub, const std::string& name, const std::string& data) {
    std::ofstream(root_ / sub / name, std::ios::binary)
        .write(data.data(), std::streamsize(data.size()));
  }
  std::string read(const std::string& sub, const std::string& name) {
    return readHost((root_ / sub / name).string());
  }
  // The exit status; on failure the test also shows the last screen.
  int run(const std::string& keys, const std::string& peerCommand) {
    // The peer command is pasted unquoted, so its own redirections work; exec then replaces the
    // shell with lrzsz, leaving no shell between it and the line.
    int status = home_.run(keys,
                           {"--drive", "D=" + root_.string(), "--com1",
                            "exec:cd '" + (root_ / "peer").string() + "' && exec " + peerCommand},
                           60);
    // Not fatal: the caller still goes on to compare the files.
    if (status != 0) ADD_FAILURE() << home_.diagnostics() << home_.dump("final").screen();
    return status;
  }
  // The order of these members matters: root_ is initialised from scratch_, and home_ is destroyed
  // before scratch_.
  testsupport::TempDir scratch_{"vortel-zprog"};
  fs::path root_ = scratch_.path();
  altkeys::VortelHome home_;
};

const std::string kExit = harness::kExitAndKeepLine;

TEST_F(ZmodemProgramTest, DownloadThroughPgDn) {
  // Otherwise the start of sz would open the download by itself, without PgDn.
  home_.config().zmodemAutoDownload = 0;
  const std::string a = randomBytes(30000, 1), b = randomBytes(5000, 2);
  write("peer", "one.bin", a);
  write("peer", "two.bin", b);
  const std::string keys = std::string(harness::kPastStartUp) +
                           "{wait 500}{PgDn}{until Down Load}z"
                           "{until End of File Transfer}{wait 2500}" + kExit;
  EXPECT_EQ(run(keys, "sz -q one.bin two.bin 2>/dev/null"), 0) << home_.diagnostics();
  EXPECT_TRUE(read("in", "one.bin") == a);
  EXPECT_TRUE(read("in", "two.bin") == b);
}

TEST_F(ZmodemProgramTest, UploadOfAWildcardBatchThroughPgUp) {
  const std::string a = randomBytes(25000, 3), b = randomBytes(0, 4), c = randomBytes(7000, 5);
  write("out", "UP1.DAT", a);
  write("out", "UP2.DAT", b);
  write("out", "UP3.DAT", c);
  // Outside the pattern UP*.DAT, to show that the wildcard limits the batch.
  write("out", "OTHER.TXT", "not sent");
  const std::string keys = std::string(harness::kPastStartUp) +
                           "{wait 500}{PgUp}{until Up Load}z{until Upload Filename}D:\\OUT\\UP*.DAT{Enter}"
                           "{until End of File Transfer}{wait 2500}" + kExit;
  EXPECT_EQ(run(keys, "rz -q -y 2>/dev/null"), 0) << home_.diagnostics();
  EXPECT_TRUE(read("peer", "up1.dat") == a);
  // Tested apart from the contents, so that a missing file is not taken for an empty one.
  EXPECT_TRUE(fs::exists(root_ / "peer" / "up2.dat"));
  EXPECT_TRUE(read("peer", "up2.dat").empty());
  EXPECT_TRUE(read("peer", "up3.dat") == c);
  // Looked for in lower case, as the names of the other files arrive that way.
  EXPECT_FALSE(fs::exists(root_ / "peer" / "other.txt"));
}

TEST_F(ZmodemProgramTest, AutomaticDownloadWhenSzStarts) {
  const std::string a = randomBytes(40000, 6);
  write("peer", "auto.bin", a);
  // No key asks for the download; zmodemAutoDownload keeps the value the home starts with, which
  // must be on.
  const std::string keys = std::string(harness::kPastStartUp) +
                           "{until End of File Transfer}{wait 2500}" + kExit;
  EXPECT_EQ(run(keys, "sz -q auto.bin 2>/dev/null"), 0) << home_.diagnostics();
  EXPECT_TRUE(read("in", "auto.bin") == a);
}

TEST_F(ZmodemProgramTest, SzStartIsPlainTextWithTheAutomaticDownloadOff) {
  home_.config().zmodemAutoDownload = 0;
  write("peer", "auto.bin", randomBytes(4000, 7));
  // The text awaited is the printable part of the ZRQINIT hex header that sz opens with, B and 14
  // zeros.
  const std::string keys = std::string(harness::kPastStartUp) +
                           "{until B00000000000000}{wait 500}{dump shown}" + kExit;
  EXPECT_EQ(run(keys, "sz -q auto.bin 2>/dev/null"), 0) << home_.diagnostics();
  EXPECT_FALSE(fs::exists(root_ / "in" / "auto.bin"));
  EXPECT_EQ(home_.dump("shown").screen().find("Zmodem Download"), std::string::npos);
}

}  // namespace
