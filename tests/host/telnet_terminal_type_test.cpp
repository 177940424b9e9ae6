// A telnet BBS that detects the terminal, called through the virtual modem of the real
// program: it learns the emulation's name, again after Alt-T changed it, and 80 x 25.
#include <gtest/gtest.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

// Builds the string byte by byte so that zero bytes are kept; a string made from a plain C literal
// would end at the first one.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

constexpr int IAC = 255, SB = 250, SE = 240, DO = 253, WILL = 251, TTYPE = 24, NAWS = 31;

TEST(TelnetTerminalType, TheBbsLearnsTheEmulationAndTheScreenSize) {
  altkeys::LoopbackPeer peer;
  altkeys::VortelHome home;
  home.config().defaultPhoneEntry.terminalType = 1;  // ANSI
  const std::string question = bytes({IAC, SB, TTYPE, 1, IAC, SE});
  peer.answer("", bytes({IAC, DO, TTYPE, IAC, DO, NAWS}) + question);
  // The second question is tied to the word typed after Alt-T, so its answer has to come from the
  // newly chosen emulation.
  peer.answer("again", question);
  std::string keys = altkeys::kStartKeys + altkeys::dialKeys(peer.port());
  keys += "{wait 300}{Alt-T}{until Choose new Terminal Emulation}1{wait 200}again{wait 500}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  std::string raw = peer.raw();
  const std::string is = bytes({IAC, SB, TTYPE, 0}), se = bytes({IAC, SE});
  size_t ansi = raw.find(is + "ANSI" + se), vt100 = raw.find(is + "VT100" + se);
  EXPECT_NE(raw.find(bytes({IAC, WILL, TTYPE})), std::string::npos);
  // The size is sent as two 16-bit numbers, high byte first: 0, 80 for the columns and 0, 25 for
  // the rows.
  EXPECT_NE(raw.find(bytes({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE})), std::string::npos);
  // Both names must be found before their positions are compared: npos is the largest size_t, so a
  // missing VT100 answer would otherwise pass the last check.
  ASSERT_NE(ansi, std::string::npos) << testing::PrintToString(raw);
  ASSERT_NE(vt100, std::string::npos) << testing::PrintToString(raw);
  EXPECT_LT(ansi, raw.find("again"));
  EXPECT_GT(vt100, raw.find("again"));
}

}  // namespace
