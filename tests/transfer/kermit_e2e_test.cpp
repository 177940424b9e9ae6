// Whole runs of vortel, headless: Kermit chosen with PgUp and PgDn, files moved to and
// from gkermit on COM1 through the line simulator.
#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <fstream>

#include "support/companions_run.h"
#include "support/harness_home.h"
#include "support/transfer_run.h"

namespace {

namespace fs = std::filesystem;
using companions::readFile;
using transfertest::kExitWithoutCarrier;
using transfertest::randomBytes;

// The file in dir whose name matches regardless of case.
std::string inDir(const std::string& dir, const std::string& name) {
  // Letter case is ignored because a name may change case on its way through DOS names and Kermit,
  // and only the contents are under test.
  for (const auto& e : fs::directory_iterator(dir))
    if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return readFile(e.path().string());
  // A text no test file contains, so a missing file fails the comparison and is not mistaken for
  // an empty one.
  return "(missing)";
}

class KermitRun : public transfertest::TransferRun {};

TEST_F(KermitRun, UploadABatchWithPgUp) {
  const std::string a = randomBytes(4000, 1), b = "text\r\n";
  // The files to send are written before run() starts the program, so the directory has to exist
  // by now.
  fs::create_directories(home_);
  std::ofstream(home_ + "/A.BIN", std::ios::binary) << a;
  std::ofstream(home_ + "/B.BIN", std::ios::binary) << b;
  // R picks Kermit, and the pattern typed after End matches both files. The window is dumped as
  // soon as the end message shows, while it is still open; the wait then lets it close before the
  // exit keys arrive.
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgUp}{until Up Load}R{until Upload Filename}{End}*.BIN{Enter}"
                     "{until End of File Transfer}{dump window}{wait 2500}" + kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "gkermit -q -i -r"), 0) << diagnostics();
  EXPECT_EQ(inDir(peerDir(), "A.BIN"), a);
  EXPECT_EQ(inDir(peerDir(), "B.BIN"), b);
  std::string window = dump("window");
  EXPECT_NE(window.find("Kermit Upload"), std::string::npos) << window;
  EXPECT_NE(window.find("Check Sum"), std::string::npos) << window;
}

TEST_F(KermitRun, DownloadABatchWithPgDn) {
  // '#' is Kermit's usual control prefix and 0x8D is a carriage return with the eighth bit set, so
  // this short file exercises the quoting.
  const std::string a = randomBytes(6000, 2), b = "#\x8D\r\n";
  std::ofstream(peerDir() + "/a.dat", std::ios::binary) << a;
  std::ofstream(peerDir() + "/b.dat", std::ios::binary) << b;
  // No name is typed here: the sender supplies the names, and the files land in the home
  // directory.
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}R{until End of File Transfer}{dump window}{wait 2500}" +
                     kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "gkermit -q -i -s a.dat b.dat"), 0) << diagnostics();
  EXPECT_EQ(inDir(home_, "a.dat"), a);
  EXPECT_EQ(inDir(home_, "b.dat"), b);
  std::string window = dump("window");
  EXPECT_NE(window.find("Kermit Download"), std::string::npos) << window;
}

}  // namespace
