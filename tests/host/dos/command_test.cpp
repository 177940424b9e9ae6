// The command interpreter: exit status, working directory, hooks around the command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/backend/dos.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;

namespace {

// Runs command lines through dos::runCommand and judges them by the returned status and by the
// files they leave on the temporary drive. The two hooks append to one shared string, so a test
// clears it right before the call whose order it checks. The fixture takes the hooks away again in
// TearDown, so no later test runs with them.
std::string g_events;
void before() { g_events += "before,"; }
void after() { g_events += "after,"; }

class DosCommand : public dostest::TempDrive {
 protected:
  void TearDown() override {
    dos::setCommandHooks(nullptr, nullptr);
    TempDrive::TearDown();
  }
};

TEST_F(DosCommand, ReturnsTheExitStatus) {
  EXPECT_EQ(dos::runCommand("exit 0"), 0);
  EXPECT_EQ(dos::runCommand("exit 3"), 3);
  // The shell kills itself and leaves no exit value, so the signal number is reported above 128:
  // 128 + 9 = 137.
  EXPECT_EQ(dos::runCommand("kill -9 $$"), 128 + 9);
  EXPECT_EQ(dos::runCommand("no-such-command-here 2>/dev/null"), 127);
}

TEST_F(DosCommand, RunsInTheCurrentDosDirectoryBetweenTheHooks) {
  makeDir("Work");
  ASSERT_EQ(dos::changeDirectory("T:\\WORK"), 0);
  dos::setCommandHooks(before, after);
  g_events.clear();
  EXPECT_EQ(dos::runCommand("pwd > here.txt"), 0);
  EXPECT_EQ(g_events, "before,after,");
  EXPECT_EQ(dostest::readHostFile(host("Work/here.txt")), host("Work") + "\n");
  EXPECT_EQ(dos::currentDirectory(), "T:\\Work");
}

TEST_F(DosCommand, EmptyCommandStartsTheUsersShell) {
  const char* saved = std::getenv("SHELL");
  // Copied before the setenv below, which may invalidate the pointer that getenv returned.
  std::string previous = saved ? saved : "";
  make("shell", "#!/bin/sh\npwd > shell.out\nexit 7\n");
  chmod(host("shell").c_str(), 0755);
  setenv("SHELL", host("shell").c_str(), 1);
  EXPECT_EQ(dos::runCommand(""), 7);
  if (saved) setenv("SHELL", previous.c_str(), 1);
  else unsetenv("SHELL");
  EXPECT_EQ(dostest::readHostFile(host("shell.out")), root_ + "\n");
}

TEST_F(DosCommand, QuotedArgumentsReachTheCommandLiterally) {
  const std::string nasty = "D:\\UP\\*.ZIP it's $(touch pwned) `x` \"q\"";
  EXPECT_EQ(dos::runCommand("printf %s " + dos::quoteArgument(nasty) + " > arg.txt"), 0);
  EXPECT_EQ(dostest::readHostFile(host("arg.txt")), nasty);
  // The file would be here had the shell expanded $(touch pwned) in the quoted text.
  EXPECT_EQ(dos::runCommand("test ! -e pwned"), 0);
  EXPECT_EQ(dos::quoteArgument(""), "''");
}

}  // namespace
