// Shutdown after the terminal loop, and the exit handler on a fatal stop.
#include "shell/shutdown.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/clock.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "services/hooks.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

class ShutdownTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    PortSettings s{0, 2, 8, 0, 1};
    ASSERT_EQ(initializeModem(s, *g_config), 1);
    modem.takeTransmitted();
  }
};

TEST_F(ShutdownTest, ChangedDirectoryIsSavedAndEverythingClosed) {
  phoneDirectory().changed = 1;
  openWindow(10, 5, 40, 10, {.frameStyle = 1, .frameColor = 15, .backColor = 1, .foreColor = 7}, "left open");
  EXPECT_EQ(shutDown(), 0);
  EXPECT_EQ(phoneDirectory().changed, 0);
  struct stat info;
  EXPECT_EQ(stat(hostPath("VORTEL.PHN").c_str(), &info), 0);  // an empty directory: an empty file
  EXPECT_EQ(closeWindow(), 0);
  EXPECT_EQ(g_config, nullptr);
  EXPECT_FALSE(portOpen());
  EXPECT_FALSE(shelltest::appeared("Hang Up Modem?"));  // offline: no question
}

TEST_F(ShutdownTest, OnlineAsksToHangUp) {
  modem.carrierFollowsDtr = true;
  modem.setDcd(true);
  pc::delayMs(1);
  shelltest::setKeys("{Enter}");
  EXPECT_EQ(shutDown(), 0);
  EXPECT_TRUE(shelltest::appeared("Hang Up Modem?"));
  EXPECT_TRUE(shelltest::appeared("Modem has released line"));
  EXPECT_EQ(modem.pins() & 0x80, 0);  // carrier dropped with DTR
}

// Reports, from an exit handler that runs after the program's own, what that one left.
void reportAfterExit() {
  std::fprintf(stderr, "after exit: port %s, hooks %d, row 2 \"%s\"\n", portOpen() ? "open" : "closed",
               keyboardHookCount(), shelltest::screenRow(2).substr(0, 27).c_str());
}

// The dying child's own temporary directory (its fixture never tears down).
std::string g_childDirectory;
void removeChildDirectory() { dostest::removeTree(g_childDirectory); }

TEST_F(ShutdownTest, FatalStopStillRestoresPortHooksAndScreen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_childDirectory = hostPath("");
        std::atexit(removeChildDirectory);
        std::atexit(reportAfterExit);
        setKeyboardHooks(true);
        registerExitHandler();
        fatalOutOfMemory();  // waits for a key (Esc comes after a second), then exit 1
      },
      testing::ExitedWithCode(1), "after exit: port closed, hooks 0, row 2 \"Thank you for using Vortel!\"");
}

}  // namespace
