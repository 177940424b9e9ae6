// Alt-P in the running program: the port dialog's screens, Esc at the last list leaving
// the settings as they were, reinstalling the port, and the errors without a port.
#include <gtest/gtest.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

// Positions inside the dialog window at (10,2).
struct Dialog {
  const altkeys::Dump& d;
  std::string at(int col, int row, int count) const { return d.text(row + 1, col + 9, count); }
  int attr(int col, int row) const { return d.attr(col + 9, row + 1); }
};

constexpr int kNormal = 0x70, kOpen = 0x7C, kPresent = 0x79;

TEST(AltPort, DialogScreensAndReinstalledPort) {
  altkeys::VortelHome home;
  std::string keys = altkeys::kStartKeys;
  keys += "{Alt-P}{until Change Port Paramenters}{dump ports}1{wait 200}{dump speeds}9{wait 200}{dump data}";
  keys += "7{wait 200}{dump parity}E{wait 200}{dump stop}2{until Use new COM port parameters?}{Enter}";
  keys += "{until New COM Port Installed}{dump installed}{wait 2700}";
  keys += "{Alt-L}{until Present Line Status}{dump status}{Esc}{wait 300}";
  keys += "AT{Enter}{wait 500}{dump answer}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();

  altkeys::Dump ports = home.dump("ports");
  ASSERT_TRUE(ports.valid());
  Dialog p{ports};
  EXPECT_EQ(ports.text(2, 10, 51), "╓" + [] {
    std::string s;
    for (int i = 0; i < 22; ++i) s += "─";
    return s;
  }() + "┤ Change Port Paramenters ├╖");
  EXPECT_EQ(p.at(3, 3, 39), "Present settings: COM1:   2400, 8, N, 1");
  EXPECT_EQ(p.attr(3, 3), kNormal);
  EXPECT_EQ(p.attr(24, 3), kPresent);
  EXPECT_EQ(p.at(3, 5, 10), "COM Port:1");
  EXPECT_EQ(p.at(12, 5, 1), "1");
  EXPECT_EQ(p.attr(12, 5), kOpen);
  EXPECT_EQ(ports.text(8, 24, 1), "╔");  // the list's box at column 24, row 8
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(ports.text(8 + i, 26, 5), "COM:" + std::to_string(i));

  altkeys::Dump speeds = home.dump("speeds");
  Dialog s{speeds};
  EXPECT_EQ(s.attr(12, 5), kNormal);
  EXPECT_EQ(s.at(3, 6, 17), "Baud Rate: 2400  ");
  EXPECT_EQ(s.attr(14, 6), kOpen);
  EXPECT_EQ(speeds.text(9, 21, 1), "╔");
  const char* const rates[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(speeds.text(10 + i, 23, 6), (std::string(rates[i]) + "      ").substr(0, 6));

  altkeys::Dump data = home.dump("data");
  Dialog d{data};
  EXPECT_EQ(d.at(3, 6, 34), "Baud Rate: 9600       Data Bits: 8");
  EXPECT_EQ(d.attr(14, 6), kNormal);
  EXPECT_EQ(d.attr(36, 6), kOpen);
  EXPECT_EQ(data.text(9, 43, 1), "╔");

  altkeys::Dump parity = home.dump("parity");
  Dialog y{parity};
  EXPECT_EQ(y.at(3, 7, 18), "Data Parity: None ");
  EXPECT_EQ(y.attr(16, 7), kOpen);
  EXPECT_EQ(parity.text(10, 23, 1), "╔");

  altkeys::Dump stop = home.dump("stop");
  Dialog t{stop};
  EXPECT_EQ(t.at(3, 7, 34), "Data Parity: Even     Stop Bits: 1");
  EXPECT_EQ(t.attr(16, 7), kNormal);
  EXPECT_EQ(t.attr(36, 7), kOpen);
  EXPECT_EQ(stop.text(10, 43, 1), "╔");

  EXPECT_NE(home.dump("installed").text(14).find("New COM Port Installed"), std::string::npos);
  // The UART now runs with the new settings, and the modem still answers.
  EXPECT_EQ(home.dump("status").text(5, 34, 21), "COM1:   9600, 7, E, 2");
  altkeys::Dump answer = home.dump("answer");
  EXPECT_EQ(answer.text(12, 1, 3) + answer.text(13, 1, 3), "AT OK ") << answer.screen();
}

// Without a UART the dialog works on the settings in memory alone, so what Esc keeps is
// seen the next time the dialog opens.
TEST(AltPort, EscKeepsTheSettingsAndMissingPortsAreReported) {
  altkeys::VortelHome home;
  std::string keys = "{until Press any key}{wait 1100} {until Continue?}N{until Alt-D}";
  keys += "{Alt-L}{until Warning!}{dump no_status}{wait 2700}";
  keys += "{Alt-P}{until Change Port Paramenters}247E{wait 200}{Esc}{wait 300}";
  keys += "{Alt-P}{until Change Port Paramenters}{dump kept}247E2{until Use new COM port parameters?}{Enter}";
  keys += "{until Warning!}{dump no_port}{wait 2700}";
  keys += "{Alt-P}{until Change Port Paramenters}{dump edited}{Esc}{wait 300}";
  keys += "{Alt-X}{Enter}";
  ASSERT_EQ(home.run(keys, {"--com1", "none"}), 0) << home.diagnostics();

  for (const char* name : {"no_status", "no_port"}) {
    altkeys::Dump d = home.dump(name);
    ASSERT_TRUE(d.valid()) << name;
    EXPECT_NE(d.text(14).find("Warning!  No COM port installed now!"), std::string::npos) << name;
  }
  EXPECT_EQ(Dialog{home.dump("kept")}.at(3, 3, 39), "Present settings: COM1:   2400, 8, N, 1");
  EXPECT_EQ(Dialog{home.dump("edited")}.at(3, 3, 39), "Present settings: COM2:   4800, 7, E, 2");
}

}  // namespace
