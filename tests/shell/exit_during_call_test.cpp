// Ways out of vortel while a call is up: Alt-X keeping the line, the signals a closed
// terminal window, a kill or Ctrl-C send, and the headless time-out. Each must end
// cleanly (the sanitizer build reports any use of freed platform state) with its own
// exit status, and every way but the time-out keeps a changed dialing directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

bool cleanEnd(const std::string& diagnostics) {
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
    if (diagnostics.find(report) != std::string::npos) return false;
  return true;
}

TEST(ExitDuringCall, EachWayOutEndsCleanlyAndKeepsTheDirectory) {
  struct Case {
    const char* name;
    const char* ending;  // keys after the directory was changed
    int signal;
    int timeoutSeconds;
    int status;
    bool saved;
  } cases[] = {
      {"Alt-X, line kept", "{Alt-X}{until Exit from Vortel?}y{until Hang Up Modem?}n", 0, 40, 0, true},
      {"SIGTERM", "", SIGTERM, 40, 128 + SIGTERM, true},
      {"SIGHUP", "", SIGHUP, 40, 128 + SIGHUP, true},
      {"SIGINT", "", SIGINT, 40, 128 + SIGINT, true},
      {"--timeout", "", 0, 8, 124, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    altkeys::LoopbackPeer board;
    board.answer("", "Welcome to the loopback board\r\n");
    altkeys::VortelHome home;
    if (c.signal) home.signalAfterDump("ready", c.signal);
    // In a call, an entry added on the dial screen: the directory is changed, not saved.
    std::string keys = std::string(altkeys::kStartKeys) + altkeys::dialKeys(board.port()) +
                       "{until Welcome}{Alt-D}{until Dial Screen}{End}A{wait 300}{Esc}{wait 300}"
                       "{dump ready}" + c.ending;
    int status = home.run(keys, {}, c.timeoutSeconds);
    EXPECT_EQ(status, c.status) << home.diagnostics() << home.dump("final").screen();
    EXPECT_TRUE(cleanEnd(home.diagnostics())) << home.diagnostics();
    EXPECT_NE(home.dump("ready").screen().find("Welcome to the loopback board"), std::string::npos)
        << home.dump("ready").screen();
    EXPECT_EQ(altkeys::readFile(home.file("VORTEL.PHN")).size(), (c.saved ? 2u : 1u) * 174);
    if (c.status == 0) {
      EXPECT_NE(home.dump("final").screen().find("Thank you for using Vortel!"), std::string::npos)
          << home.dump("final").screen();
    }
  }
}

}  // namespace
