// The whole program in this process: start-up in an empty program directory, the
// terminal, Alt-X, shutdown and the exit handler, with a modem-like far end on COM1 and
// the virtual clock.
#include "shell/run_vortel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "pc/clock.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "shell/shutdown.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "services/critical_error.h"
#include "services/hooks.h"

namespace {

using shelltest::appearanceOrder;
using shelltest::appeared;
using shelltest::kDefaultInit;
using shelltest::screenRow;

// The splash ends with a key pressed after its first second.
const char* const kPastSplash = "{wait 1100}x";

class RunVortelTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The script -J names: it says so on the line and keeps running without a carrier.
    dostest::writeHostFile(hostPath("LOGON.SCP"),
                           "IGNORECD(\"Y\")\nXMIT(\"logged^M\")\nWAITFOR(999,\"never\")\n");
  }
  void TearDown() override {
    exitHandler();
    ShellTest::TearDown();
  }
  int run(std::vector<std::string> args, const std::string& keys) {
    shelltest::setKeys(keys);
    delete g_config;  // the program allocates its own
    g_config = nullptr;
    std::vector<char*> argv{const_cast<char*>("VORTEL.EXE")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return runVortel(static_cast<int>(argv.size()) - 1, argv.data());
  }
  static std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }
};

TEST_F(RunVortelTest, FirstStartInAnEmptyDirectoryThenAltX) {
  EXPECT_EQ(run({}, std::string(kPastSplash) + "{Alt-X}{Enter}"), 0);
  EXPECT_TRUE(shelltest::keysUsed());
  EXPECT_EQ(shelltest::keysPastEnd(), 0);

  // The splash: logo (its first row begins with the V's double line), version, prompt.
  EXPECT_TRUE(appeared("Press any key to continue, or wait 60 seconds"));
  EXPECT_TRUE(appeared("      \xBA       \xBA   \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"));
  EXPECT_EQ(appearanceOrder({"Press any key to continue", "Configuration file not found",
                             "Using default configuration", "Press <F1> for Help Screen",
                             "Exit from Vortel?"}),
            (std::vector<std::string>{"Press any key to continue", "Configuration file not found",
                                      "Using default configuration", "Press <F1> for Help Screen",
                                      "Exit from Vortel?"}));

  ConfigRecord defaults;
  setConfigDefaults(defaults, "");
  std::string file = dostest::readHostFile(hostPath("VORTEL.CFG"));
  ASSERT_EQ(file.size(), 1408u);
  EXPECT_TRUE(std::memcmp(file.data(), &defaults, sizeof defaults) == 0);

  // The terminal screen: start-up text, then the modem's reply to the init string.
  EXPECT_EQ(modem.transmitted(), kDefaultInit);
  EXPECT_EQ(trimmed(screenRow(1)), "Vortel Version 2.30");
  EXPECT_EQ(trimmed(screenRow(5)), "Press <F1> for Help Screen");
  EXPECT_EQ(trimmed(screenRow(6)), "Press <Alt-D> for Dial Screen");
  EXPECT_EQ(trimmed(screenRow(9)), "OK");
  EXPECT_EQ(g_config, nullptr);
  EXPECT_FALSE(portOpen());

  exitHandler();
  EXPECT_EQ(trimmed(screenRow(2)), "Thank you for using Vortel!");
  EXPECT_EQ(trimmed(screenRow(3)), "Vortel Version 2.30");
  EXPECT_EQ(keyboardHookCount(), 0);
  EXPECT_EQ(criticalErrorHookCount(), 0);
}

TEST_F(RunVortelTest, TimedEventThenScript) {
  // The virtual clock starts at 13:07:09: the event is the next minute.
  shelltest::offerEscAfterScript(false);
  EXPECT_EQ(run({"-Jlogon", "-T13:08"}, std::string(kPastSplash) + "{wait 120000}{Alt-X}{Enter}"), 0);
  pc::DateTime now = pc::localDateTime();
  EXPECT_GE(now.hour * 60 + now.minute, 13 * 60 + 8);
  EXPECT_TRUE(appeared("Vortel waiting for event at  1:08 Pm") || appeared("Vortel waiting for event at 1:08 Pm"));
  EXPECT_EQ(lastStartedScript(), "logon");
  EXPECT_NE(modem.transmitted().find("logged\r"), std::string::npos);
  EXPECT_EQ(timedEventWaiting(), 1);           // reached, but the script was still running
  EXPECT_FALSE(appeared("Event Completed"));
}

TEST_F(RunVortelTest, KeyDuringTheTimedWaitStartsTheScriptAtOnce) {
  EXPECT_EQ(run({"-Jlogon", "-T23:00"}, std::string(kPastSplash) + "{wait 8000}k{wait 1000}{Alt-X}{Enter}"), 0);
  EXPECT_EQ(lastStartedScript(), "logon");
  EXPECT_NE(modem.transmitted().find("logged\r"), std::string::npos);
  EXPECT_EQ(timedEventWaiting(), 0);
  EXPECT_LT(pc::localDateTime().hour, 14);
  EXPECT_FALSE(appeared("Event Completed"));
}

TEST_F(RunVortelTest, OnlineAtStartAndAtExit) {
  modem.setDcd(true);
  // No to the init string, then Alt-X, Yes, and No to hanging up.
  EXPECT_EQ(run({}, std::string(kPastSplash) + "N{Alt-X}{Enter}N"), 0);
  EXPECT_TRUE(appeared("Carrier detected. Send modem initialization string?"));
  EXPECT_TRUE(appeared("Hang Up Modem?"));
  EXPECT_EQ(modem.transmitted(), "");
  exitHandler();
  EXPECT_TRUE(modem.dtr());  // the call survives the exit
}

}  // namespace
