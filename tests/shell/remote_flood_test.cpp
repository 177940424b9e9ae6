// A remote that floods the line with bells and XOFFs cannot take the keyboard away:
// Alt-X still opens its question while the flood goes on.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

TEST(RemoteFlood, BellsAndXoffsDoNotHoldTheKeyboard) {
  signal(SIGPIPE, SIG_IGN);  // the board may still be sending when vortel hangs up
  std::string flood;
  for (int i = 0; i < 40; ++i) flood += std::string(125, '\a') + std::string(125, '\x13');
  altkeys::LoopbackPeer board;
  board.answer("", "Welcome to the loopback board\r\n" + flood);
  altkeys::VortelHome home;
  // Before, each bell held the keys for 100 ms and each XOFF notice for 300 ms: these
  // 10,000 bytes took over half an hour, and every {until} gives up after 10 s.
  std::string keys = std::string(altkeys::kStartKeys) + altkeys::dialKeys(board.port()) +
                     "{until Welcome}{wait 500}{Alt-X}{until Exit from Vortel?}{dump asked}y"
                     "{until Hang Up Modem?}y";
  EXPECT_EQ(home.run(keys), 0) << home.diagnostics() << home.dump("final").screen();
  EXPECT_NE(home.dump("asked").screen().find("Exit from Vortel?"), std::string::npos);
  EXPECT_TRUE(board.closedByCaller());
}

}  // namespace
