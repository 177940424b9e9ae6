// Fixture for the interpreter's tests: the shell's rig (virtual clock, a scripted far
// end on COM1 with carrier up, temporary drive T: as the current directory), the port
// open, scripts written to T: and run by calling the hook as the terminal loop does.
#pragma once
#include <sys/stat.h>

#include <string>

#include "common/padded_text.h"
#include "dialer/phone_directory.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "pc/backend/dos.h"

namespace scripttest {

inline std::string errorText(const std::string& name) {
  return "Error in Script File at function: " + name + "  Quitting Script!";
}

class ScriptTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    modem.answers = false;
    PortSettings s{0, 8, 8, 0, 1};
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    carrier(true);
  }
  void TearDown() override {
    closeScript(false);
    ShellTest::TearDown();
  }
  void carrier(bool on) {
    modem.setDcd(on);
    letTimePass(1);
  }
  void letTimePass(uint64_t ms) {
    const uint64_t end = pc::monotonicMicros() + ms * 1000;
    while (pc::monotonicMicros() < end) pc::idleWaitUntil(end);
  }
  void writeScript(const std::string& name, const std::string& text) {
    dostest::writeHostFile(hostPath(name), text);
  }
  void makeDirectory(const std::string& name) { mkdir(hostPath(name).c_str(), 0777); }
  // Writes T.SCP and starts it; whether it is running.
  bool start(const std::string& text) {
    writeScript("T.SCP", text);
    shelltest::clearScreenLog();
    startScript("T");
    return scriptRunning();
  }
  void hook(uint8_t ch = 0) { scriptHook(ch, *g_config, phoneDirectory().activeEntry); }
  void feed(const std::string& text) {
    for (char c : text) hook(static_cast<uint8_t>(c));
  }
  // Idle hook calls until the script ends (at most `limit`); the calls made.
  int runToEnd(int limit = 500) {
    int calls = 0;
    while (scriptRunning() && calls < limit) {
      hook();
      ++calls;
    }
    return calls;
  }
  ScriptState& state() { return scriptState(); }
};

}  // namespace scripttest
