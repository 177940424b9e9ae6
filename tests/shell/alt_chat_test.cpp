// Alt-A on a call through the virtual modem: the divider, the remote's text wrapping at
// column 80 and starting a new line on CR in the upper half, the user's keys in the lower
// half and on the line, and the terminal screen back after Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "support/altkeys_vortel.h"
#include "support/pc_test_line.h"
#include "support/ui_screen.h"

namespace {

std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(AltChat, BothHalvesWrapAndScrollOnTheirOwn) {
  altkeys::LoopbackPeer peer;
  peer.answer("go", digits(79) + "next\rlast");
  altkeys::VortelHome home;
  std::string keys = altkeys::kStartKeys + altkeys::dialKeys(peer.port());
  keys += "{dump terminal}{Alt-A}{wait 300}{dump opened}go{until last}{wait 200}{dump remote}";
  keys += "{BS}x{Enter}ok{wait 300}{dump typed}{Esc}{wait 300}{dump closed}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump opened = home.dump("opened");
  ASSERT_TRUE(opened.valid());
  const std::string divider =
      "         \xE2\x96\xB2 Them \xE2\x96\xB2        Chat Mode - Press <Esc> to Exit        "
      "\xE2\x96\xBC You \xE2\x96\xBC         ";
  EXPECT_EQ(opened.text(13), divider);
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(opened.attr(col, 13), 0x10) << col;
  for (int row : {1, 11, 12, 14, 24, 25}) EXPECT_EQ(opened.text(row), padded("")) << row;

  // 79 characters fill the line up to column 79; the next one starts a new line, and so
  // does the CR, each time moving the upper half up by one row.
  altkeys::Dump remote = home.dump("remote");
  ASSERT_TRUE(remote.valid());
  EXPECT_EQ(remote.text(9), padded(digits(79)));
  EXPECT_EQ(remote.text(10), padded("next"));
  EXPECT_EQ(remote.text(11), padded("last"));
  EXPECT_EQ(remote.text(12), padded(""));
  EXPECT_EQ(remote.attr(1, 11), 0x0E);
  EXPECT_EQ(remote.text(24), padded("go"));
  EXPECT_EQ(remote.attr(1, 24), 0x02);

  altkeys::Dump typed = home.dump("typed");
  ASSERT_TRUE(typed.valid());
  EXPECT_EQ(typed.text(23), padded("gx"));
  EXPECT_EQ(typed.text(24), padded("ok"));
  EXPECT_EQ(typed.text(11), padded("last"));  // the upper half did not move
  EXPECT_EQ(typed.text(13), divider);
  EXPECT_EQ(peer.data(), "go\bx\rok");

  altkeys::Dump terminal = home.dump("terminal"), closed = home.dump("closed");
  ASSERT_TRUE(closed.valid());
  EXPECT_EQ(closed.screen(), terminal.screen());
  EXPECT_EQ(closed.attrs, terminal.attrs);
}

// The same screen on a scripted line, for the edges of both halves.
class ChatEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::setUpUi();
    ASSERT_EQ(openPort(PortSettings{0, 8, 8, 0, 1}), 0);
    static_cast<PhoneEntry&>(activeEntry()) = PhoneEntry{};
    activeEntry().terminalType = 0;
  }
  void TearDown() override {
    closePort();
    static_cast<PhoneEntry&>(activeEntry()) = PhoneEntry{};
    uitest::tearDownUi();
  }
  pctest::ComPortRig rig;
};

struct EdgeCase {
  const char* name;
  bool destructiveBackspace, backspaceSendsBs;
  std::string received, keys;
  std::string row11, row23, row24, sent;
};

TEST_F(ChatEdges, BackspacesWrapAndIgnoredKeys) {
  const std::string x79(79, 'x');
  const std::vector<EdgeCase> cases = {
      {"destructive remote BS", true, true, "ab\b", "", "a", "", "", ""},
      {"plain remote BS", false, true, "ab\b", "", "ab", "", "", ""},
      {"BS at column 1 sent as DEL", true, false, "", "{BS}", "", "", "", "\x7f"},
      {"typed BS erases", true, true, "", "ab{BS}", "", "", "a", "ab\b"},
      {"typed line wraps at 80", true, true, "", x79 + "y", "", x79, "y", x79 + "y"},
      {"extended keys ignored", true, true, "", "{Up}{F1}q", "", "", "q", "q"},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    activeEntry().destructiveBackspace = c.destructiveBackspace;
    activeEntry().backspaceSendsBs = c.backspaceSendsBs;
    rig.line.takeTransmitted();
    rig.line.queueReceive(c.received);
    uitest::setKeys("{wait 200}" + c.keys + "{wait 200}{Esc}");
    chatCommand();
    const uitest::Screen& last = uitest::screensAtKeys().back();  // as Esc arrived
    EXPECT_EQ(last.text(11), padded(c.row11));
    EXPECT_EQ(last.text(23), padded(c.row23));
    EXPECT_EQ(last.text(24), padded(c.row24));
    EXPECT_EQ(rig.line.takeTransmitted(), c.sent);
  }
}

}  // namespace
