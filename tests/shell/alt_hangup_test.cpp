// On a call through the virtual modem: Alt-H answered No and Yes, Alt-B's break and
// the "Send Modem Command" menu, seen on screen and at the far end.
#include <gtest/gtest.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

TEST(AltHangUp, NoSendsNothingBreakMenuAndYesReleasesTheLine) {
  altkeys::LoopbackPeer peer;
  altkeys::VortelHome home;
  std::string keys = altkeys::kStartKeys + altkeys::dialKeys(peer.port());
  keys += "a{Alt-H}{until Hang Up Modem?}{dump question}N{wait 300}b";
  keys += "{Alt-B}{until Sending BREAK Signal}{dump break}{wait 2700}c";
  keys += "{Alt-I}{until Send Modem Command}{dump menu}P{wait 500}d";
  keys += "{Alt-H}{until Hang Up Modem?}{Enter}{until Modem has released line}{dump released}{wait 2700}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump question = home.dump("question");
  ASSERT_TRUE(question.valid());
  EXPECT_NE(question.screen().find("Hang Up Modem?"), std::string::npos);

  // The break goes out as the telnet break command, between "b" and "c"; the answer string
  // is sent as it stands while online.
  std::string raw = peer.raw();
  size_t b = raw.find('b'), brk = raw.find("\xff\xf3"), c = raw.find('c');
  ASSERT_NE(brk, std::string::npos);
  EXPECT_LT(b, brk);
  EXPECT_LT(brk, c);
  EXPECT_EQ(peer.data(), "abcATA\rd");
  EXPECT_TRUE(peer.closedByCaller());

  altkeys::Dump shown = home.dump("break");
  ASSERT_TRUE(shown.valid());
  EXPECT_EQ(shown.messageAttr("Sending BREAK Signal"), 0x17);
  EXPECT_EQ(shown.messageFrameAttr("Sending BREAK Signal"), 0x1F);

  altkeys::Dump menu = home.dump("menu");
  ASSERT_TRUE(menu.valid());
  EXPECT_EQ(menu.text(8, 31, 18), "Send Modem Command");
  EXPECT_EQ(menu.attr(31, 8), 0x70);
  const char* const items[] = {"Init. String    ", "Hang Up String  ", "Attention String", "Phone Answer    "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.text(11 + i, 32, 16), items[i]);
  EXPECT_EQ(menu.text(10, 30, 1), "╔");  // the list's box at column 30, row 10
  EXPECT_EQ(menu.text(6, 28, 1), "┌");   // inside the menu window's single frame

  altkeys::Dump released = home.dump("released");
  ASSERT_TRUE(released.valid());
  EXPECT_EQ(released.messageAttr("Modem has released line"), 0x17);
  EXPECT_EQ(released.messageFrameAttr("Modem has released line"), 0x12);
}

}  // namespace
