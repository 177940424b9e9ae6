// Running a command line and an interactive shell: exit status back, the screen, the
// current directory and the hooks as before.
#include <cstdlib>
#include <string>

#include "pc/backend/dos.h"
#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"
#include "services/critical_error.h"
#include "services/dos_command.h"
#include "services/hooks.h"

namespace {

// A callback records the hook counts and the screen while a command is being run, and
// expectAsBefore compares that record and the present state with what SetUp saved. The hooks must
// be absent during the command and installed once again afterwards. SetUp therefore installs each
// hook once and takes its reference snapshot last, after painting the pattern.
struct DuringCommand {
  // The counts start at -1 so that, until the callback has first run, they cannot pass for the
  // expected 0.
  int keyboardHooks = -1, criticalHooks = -1;
  uitest::Screen screen;
};
DuringCommand g_during;

void recordDuringCommand() {
  g_during.keyboardHooks = keyboardHookCount();
  g_during.criticalHooks = criticalErrorHookCount();
  g_during.screen = uitest::snapshot();
}

class DosCommandTest : public dostest::TempDrive {
 protected:
  void SetUp() override {
    dostest::TempDrive::SetUp();
    uitest::setUpUi();
    makeDir("sub");
    // Starting below the root lets a wrong directory show up, both during the command and after
    // it.
    ASSERT_EQ(pc::dos::changeDirectory("T:\\SUB"), 0);
    pc::dos::setCommandHooks(recordDuringCommand, nullptr);
    setKeyboardHooks(true);
    setCriticalErrorHook(true);
    uitest::paintPattern();
    before_ = uitest::snapshot();
    directory_ = pc::dos::currentDirectory();
  }
  void TearDown() override {
    setCriticalErrorHook(false);
    setKeyboardHooks(false);
    pc::dos::setCommandHooks(nullptr, nullptr);
    uitest::tearDownUi();
    dostest::TempDrive::TearDown();
  }
  void expectAsBefore() {
    EXPECT_TRUE(uitest::snapshot() == before_);
    EXPECT_EQ(pc::dos::currentDirectory(), directory_);
    EXPECT_EQ(keyboardHookCount(), 1);
    EXPECT_EQ(criticalErrorHookCount(), 1);
    EXPECT_EQ(pc::dos::getCriticalErrorHandler(), &criticalErrorHandler);
    EXPECT_EQ(g_during.keyboardHooks, 0);
    EXPECT_EQ(g_during.criticalHooks, 0);
  }
  uitest::Screen before_;
  std::string directory_;
};

TEST_F(DosCommandTest, CommandLineRunsInTheCurrentDirectory) {
  // The relative file name proves where the command started, and its own cd must not change the
  // caller's directory. The exit status 3 comes back as the result.
  EXPECT_EQ(runDosCommand("Vortel", "echo hi > made.txt; cd /; exit 3", 0), 3);
  EXPECT_EQ(dostest::readHostFile(host("sub/made.txt")), "hi\n");
  expectAsBefore();
  // While it ran the screen was a blank gray-on-black window.
  EXPECT_EQ(g_during.screen.text(3, 1, 10), "          ");
  // The attribute argument was 0, yet the window is 0x07; the shell test passes 0x1F and gets
  // exactly that.
  EXPECT_EQ(g_during.screen.attr(40, 13), 0x07);
}

TEST_F(DosCommandTest, EmptyCommandStartsTheUsersShell) {
  make("shell.sh", "#!/bin/sh\nexit 7\n");
  std::string shell = host("shell.sh");
  chmod(shell.c_str(), 0755);
  const char* old = std::getenv("SHELL");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("SHELL", shell.c_str(), 1);
  // The status is kept and SHELL restored before anything is checked.
  int status = runDosCommand("Vortel", "", 0x1F);
  if (old) setenv("SHELL", saved.c_str(), 1);
  else unsetenv("SHELL");
  EXPECT_EQ(status, 7);
  expectAsBefore();
  EXPECT_EQ(g_during.screen.text(3, 1, 29), "Type EXIT to return to Vortel");
  EXPECT_EQ(g_during.screen.attr(1, 3), 0x1F);
}

}  // namespace
