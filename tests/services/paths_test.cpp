// Path helpers and the drive, file and directory tests on a temporary drive.
#include <gtest/gtest.h>

#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"
#include "services/critical_error.h"
#include "services/paths.h"

namespace {

// The text helpers need no drive and are tested on plain strings. The drive, file and directory
// tests run on a temporary drive T: with the screen set up as well, because asking about an
// unmapped drive puts up the critical-error box.
TEST(PathsTest, NormalizeDirectory) {
  // Outer blanks go, letters become capitals, and a missing final backslash is added to
  // C:\COMM\DL. A bare A: or X is left without one.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  c:\\comm\\dl  ", "C:\\COMM\\DL\\"}, {"A:", "A:"}, {"C:\\VORTEL\\", "C:\\VORTEL\\"},
      {"x", "X"}, {"", ""}, {"/home/ann/", "/HOME/ANN/"},
  };
  for (const Case& c : cases) EXPECT_STREQ(normalizeDirectory(c.in), c.out) << c.in;
}

TEST(PathsTest, ProgramDirectoryAndFileName) {
  // The result keeps its closing backslash or colon, so a file name can be appended directly; with
  // neither present it is empty.
  EXPECT_STREQ(programDirectoryOf("C:\\COMM\\PROG.EXE"), "C:\\COMM\\");
  EXPECT_STREQ(programDirectoryOf("  A:VORTEL.EXE"), "A:");
  EXPECT_STREQ(programDirectoryOf("VORTEL.EXE"), "");
  EXPECT_STREQ(fileNamePart(" C:\\DL\\FILE.ZIP "), "FILE.ZIP");
  EXPECT_STREQ(fileNamePart("A:README"), "README");
  // The name is cut to 12 characters, the length of a DOS 8.3 name, even if that loses the
  // extension.
  EXPECT_STREQ(fileNamePart("C:\\DL\\AVERYLONGFILENAME.TXT"), "AVERYLONGFIL");
  EXPECT_STREQ(fileNamePart("/home/ann/x.zip"), "x.zip");
  EXPECT_STREQ(fileNamePart("PLAIN.TXT"), "PLAIN.TXT");
}

class PathsDriveTest : public dostest::TempDrive {
 protected:
  void SetUp() override {
    dostest::TempDrive::SetUp();
    uitest::setUpUi();
  }
  void TearDown() override {
    uitest::tearDownUi();
    dostest::TempDrive::TearDown();
  }
};

TEST_F(PathsDriveTest, DriveFileAndDirectoryTests) {
  make("here.txt", "x");
  makeDir("sub");
  // The file was made in lower case, so this lookup also shows that case is ignored.
  EXPECT_TRUE(fileExists("T:\\HERE.TXT"));
  EXPECT_TRUE(fileExists("T:\\SUB"));
  EXPECT_FALSE(fileExists("T:\\GONE.TXT"));
  EXPECT_TRUE(driveReady("T:\\ANY"));
  EXPECT_TRUE(driveReady("here.txt"));          // the current drive
  EXPECT_TRUE(directoryWritable("t:\\sub"));
  EXPECT_TRUE(directoryWritable(""));
  EXPECT_FALSE(directoryWritable("T:\\NOSUCH"));

  setCriticalErrorHook(true);
  uitest::snapshotAt({1000});
  EXPECT_FALSE(driveReady("q:\\x"));            // unmapped drive: reported, not ready
  ASSERT_EQ(uitest::timedScreens().size(), 1u);
  EXPECT_NE(uitest::timedScreens()[0].text(14).find("drive not ready - Drive Q:"), std::string::npos);
  // driveReady clears the flag itself, so its probe does not silence the next real failure.
  EXPECT_FALSE(criticalErrorOccurred());        // left cleared
  setCriticalErrorHook(false);
}

}  // namespace
