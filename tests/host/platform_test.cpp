// Bringing the platform up: options out of argv, the program directory created and
// named in DOS form, drives mapped.
#include "host/platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "pc/backend/dos.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(Platform, StartsHeadlessWithProgramDirectoryAndDrives) {
  testsupport::TempDir scratch("platform_test");
  fs::path root = fs::canonical(scratch.path());
  fs::create_directories(root / "user");
  fs::create_directories(root / "data");
  setenv("HOME", (root / "user").c_str(), 1);
  setenv("VORTEL_HOME", (root / "user" / "Comm" / "vortel").c_str(), 1);

  std::string driveArg = "--drive=D=" + (root / "data").string();
  std::string args[] = {"vortel", "--headless", "-Jlogon", "--com1", "none", driveArg, "-T8:00"};
  char* argv[8];
  for (int i = 0; i < 7; ++i) argv[i] = args[i].data();
  argv[7] = nullptr;
  int argc = 7, exitCode = -1;
  ASSERT_TRUE(host::startPlatform(argc, argv, exitCode));
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[1], "-Jlogon");
  EXPECT_STREQ(argv[2], "-T8:00");
  EXPECT_EQ(argv[3], nullptr);

  // $VORTEL_HOME was created; it lies on C: (the user's home), so the program sees it
  // as a DOS path there.
  EXPECT_TRUE(fs::is_directory(root / "user" / "Comm" / "vortel"));
  EXPECT_STREQ(host::dosProgramPath(nullptr), "C:\\Comm\\vortel\\VORTEL.EXE");
  EXPECT_EQ(fs::path(pc::dos::driveRoot('C')), root / "user");
  EXPECT_EQ(fs::path(pc::dos::driveRoot('D')), root / "data");
  EXPECT_FALSE(pc::dos::driveMapped('E'));

  host::stopPlatform();
  host::stopPlatform();  // a second stop (the one at exit) does nothing
}

}  // namespace
