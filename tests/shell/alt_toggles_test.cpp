// On a call through the virtual modem: the echo and line-feed toggles with their
// messages, Alt-T's chooser, the reserved keys, F2 to F4 and Alt-C.
#include <gtest/gtest.h>

#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"

namespace {

TEST(AltToggles, MessagesReservedKeysAndSentTexts) {
  altkeys::LoopbackPeer peer;
  altkeys::VortelHome home;
  setPaddedText(home.config().defaultPhoneEntry.logonName, "ann^M");
  setPaddedText(home.config().defaultPhoneEntry.password, "pw^M");
  setPaddedText(home.config().tagLine, "tag^M");
  peer.answer("q", "A\rB");  // with line feeds on, B lands below A
  std::string keys = altkeys::kStartKeys + altkeys::dialKeys(peer.port());
  keys += "{Alt-T}{until Choose new Terminal Emulation}{dump chooser}T{wait 200}{dump tty}";
  // TTY sends an extended key's scan code, so a key that reached it would show on the line.
  keys += "{Alt-G}{Alt-N}{Alt-V}{Alt-Y}{Alt-Z}{wait 300}{dump reserved}{Alt-F1}";
  keys += "{F2}{F3}{F4}";
  keys += "{Alt-E}{until Local Echo On}{dump echo_on}{wait 2700}e";
  keys += "{Alt-E}{until Local Echo Off}{dump echo_off}{wait 2700}o";
  keys += "{Alt-F}{until Linefeeds On}{dump lf_on}{wait 2700}q{until B}{dump lf_effect}";
  keys += "{Alt-F}{until Linefeeds Off}{dump lf_off}{wait 2700}";
  keys += "{Alt-C}{wait 200}{dump cleared}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump chooser = home.dump("chooser");
  ASSERT_TRUE(chooser.valid());
  EXPECT_EQ(chooser.text(8, 26, 29), "Choose new Terminal Emulation");
  EXPECT_EQ(chooser.attr(26, 8), 0x70);
  const char* const items[] = {"TTY   ", "ANSI  ", "VT-52 ", "VT-100"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chooser.text(11 + i, 37, 6), items[i]);
  EXPECT_NE(chooser.attr(37, 12), chooser.attr(37, 11));  // the bar starts on the current type, ANSI

  altkeys::Dump tty = home.dump("tty"), reserved = home.dump("reserved");
  EXPECT_EQ(reserved.screen(), tty.screen());

  // Between the reserved keys and local echo: only Alt-F1's scan code (0x68) and the texts
  // of F2, F3 and F4; "e" typed with echo on, "o" with it off.
  std::string sent = peer.data();
  EXPECT_EQ(sent, std::string("hann\r") + "pw\r" + "tag\r" + "eoq") << sent;
  altkeys::Dump lf = home.dump("lf_effect");
  ASSERT_TRUE(lf.valid());
  EXPECT_EQ(lf.text(12, 1, 2), "eA");
  EXPECT_EQ(lf.text(13, 1, 2), "B ");

  struct Message {
    const char* dump;
    const char* text;
  };
  for (const Message& m : {Message{"echo_on", "Local Echo On"}, Message{"echo_off", "Local Echo Off"},
                           Message{"lf_on", "Linefeeds On"}, Message{"lf_off", "Linefeeds Off"}}) {
    altkeys::Dump d = home.dump(m.dump);
    EXPECT_EQ(d.messageAttr(m.text), 0x17) << m.dump;
    EXPECT_EQ(d.messageFrameAttr(m.text), 0x1F) << m.dump;
  }
  // Below "CONNECT": the "e" typed with echo on, not the "o" typed with it off.
  EXPECT_EQ(home.dump("lf_on").text(12, 1, 3), "e  ");

  altkeys::Dump cleared = home.dump("cleared");
  ASSERT_TRUE(cleared.valid());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(cleared.text(row), std::string(80, ' ')) << row;
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(cleared.attr(col, row), 0x07);
  }
}

}  // namespace
