// Alt-S in the running program: a far end's stream recorded into the capture file byte for
// byte, the menu and the line-status value, pausing, and what is on disk when the program
// quits or is ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "support/altkeys_vortel.h"
#include "support/harness_home.h"
#include "support/text_files.h"

namespace {

using textfiles::asTextModeStores;

// A far end that sends part n of `parts` when the user types the digit n, then reads
// until the line closes. Its last action may be a shell command (run with the program
// as its parent process).
void writeFarEnd(altkeys::VortelHome& home, const std::vector<std::string>& parts, const std::string& last = "") {
  std::string script;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = "part" + std::to_string(i + 1);
    std::ofstream(home.file(name), std::ios::binary) << parts[i];
    script += "head -c 1 >/dev/null; cat " + name + "\n";
  }
  script += last + "exec cat >/dev/null\n";
  std::ofstream(home.file("far.sh")) << script;
  home.config().defaultPhoneEntry.baudIndex = 8;  // 115200
}


std::vector<std::string> farEndOptions() { return {"--com1", "exec:exec sh far.sh"}; }

// Escape sequences, controls (BEL, TAB, BS, Ctrl-Z, NUL), bytes above 127, CR LF and a
// lone LF, past one 1024-byte block, ending in `marker`.
std::string sampleStream(const std::string& marker) {
  std::string s = "\x1b[2J\x1b[1;33mYellow\x1b[0m \xC1\xE9\x80\xFF\a\t\b\x1a";
  s += std::string("nul:") + '\0' + "\r\n";
  for (int i = 0; i < 60; ++i) s += "\x1b[" + std::to_string(i % 8 + 30) + "mline " + std::to_string(i) + "\x1b[0m\r\n";
  s += "lone LF\n" + marker + "\r\n";
  return s;
}

TEST(CaptureRun, MenuPauseAndQuitKeepEveryByteSeen) {
  altkeys::VortelHome home;
  std::ofstream(home.file("VORTEL.SES"), std::ios::binary) << "earlier\r\n";
  const std::string one = sampleStream("ONE-END"), lost = "LOST-END\r\n", two = "two\r\nTWO-END";
  writeFarEnd(home, {one, lost, two});
  std::string keys = harness::kPastStartUp;
  keys += "{Alt-S}{until Session Capture}{wait 200}{dump prompt}{Enter}{wait 300}";
  keys += "1{until ONE-END}{Alt-L}{until Present Line Status}{wait 200}{dump open}{Esc}";
  keys += "{Alt-S}{until Session Capture File}{wait 200}{dump menu}p{wait 300}";
  keys += "{Alt-S}{until Resume}{wait 200}{dump paused}x{wait 300}";
  keys += "2{until LOST-END}{Alt-L}{until Present Line Status}{wait 200}{dump status}{Esc}";
  keys += "{Alt-S}{until Resume}r{wait 300}3{until TWO-END}{wait 300}";
  keys += harness::kExitAndKeepLine;
  ASSERT_EQ(home.run(keys, farEndOptions()), 0) << home.diagnostics();

  EXPECT_EQ(altkeys::readFile(home.file("VORTEL.SES")), "earlier\r\n" + asTextModeStores(one) + asTextModeStores(two));

  altkeys::Dump prompt = home.dump("prompt");
  ASSERT_TRUE(prompt.valid());
  EXPECT_NE(prompt.screen().find("Enter [Drive:][Path\\]Filename"), std::string::npos) << prompt.screen();
  EXPECT_NE(prompt.screen().find("VORTEL.SES"), std::string::npos) << prompt.screen();

  altkeys::Dump menu = home.dump("menu");
  ASSERT_TRUE(menu.valid());
  altkeys::WindowView window{menu, 26, 6};
  EXPECT_EQ(window.at(4, 3, 20), "Session Capture File");
  EXPECT_EQ(window.attr(4, 3), 0x70);
  EXPECT_EQ(menu.text(10, 34, 10), "╔════════╗");
  EXPECT_EQ(menu.text(11, 36, 6) + menu.text(12, 36, 6) + menu.text(13, 36, 6), "Close Pause EXit  ");
  EXPECT_EQ(menu.attr(34, 10), 0x1E);
  altkeys::Dump paused = home.dump("paused");
  ASSERT_TRUE(paused.valid());
  EXPECT_EQ(paused.text(12, 36, 6), "Resume");

  altkeys::WindowView open{home.dump("open"), 15, 3}, status{home.dump("status"), 15, 3};
  EXPECT_EQ(open.at(3, 12, 24), "Session Capture: Open   ");
  EXPECT_EQ(status.at(3, 12, 24), "Session Capture: Paused ");
}

// The signal ends the run while the bytes are still in the capture's buffer.
TEST(CaptureRun, SignalKeepsWhatWasReceived) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    altkeys::VortelHome home;
    const std::string data = "\x1b[1mreceived before the signal\x1b[0m\r\n\xE9t\xE9\r\nDATA-END";
    writeFarEnd(home, {data}, "sleep 1; kill -" + std::to_string(sig) + " $PPID\n");
    std::string keys = harness::kPastStartUp;
    keys += "{Alt-S}{until Session Capture}{wait 200}{Enter}{wait 300}1{until DATA-END}";
    EXPECT_EQ(home.run(keys, farEndOptions()), 128 + sig) << home.diagnostics();
    EXPECT_EQ(altkeys::readFile(home.file("VORTEL.SES")), asTextModeStores(data));
  }
}

}  // namespace
