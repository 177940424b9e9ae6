// Alt-P in the running program: the port dialog's screens, Esc at the last list leaving
// the settings as they were, reinstalling the port, and the errors without a port.
#include <gtest/gtest.h>

#include <string>

#include "support/altkeys_vortel.h"

namespace {

// Positions inside the dialog window at (10,2).
altkeys::WindowView dialog(const altkeys::Dump& d) { return {d, 10, 2}; }

// One pick list of the dialog open: its row as shown, the value being chosen in the
// highlight colour, the value chosen before back in the normal colour, the list's box.
struct ListStage {
  const char* dump;
  int row;
  std::string text;
  int openCol, chosenCol, chosenRow;
  int boxCol, boxRow;  // absolute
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
  altkeys::WindowView p = dialog(ports);
  EXPECT_EQ(ports.text(2, 10, 51), "╓" + altkeys::repeated("─", 22) + "┤ Change Port Paramenters ├╖");
  EXPECT_EQ(p.at(3, 3, 39), "Present settings: COM1:   2400, 8, N, 1");
  EXPECT_EQ(p.attr(3, 3), kNormal);
  EXPECT_EQ(p.attr(24, 3), kPresent);
  EXPECT_EQ(p.attr(3, 5), kNormal);

  const ListStage stages[] = {
      {"ports", 5, "COM Port:1", 12, 0, 0, 24, 8},
      {"speeds", 6, "Baud Rate: 2400  ", 14, 12, 5, 21, 9},
      {"data", 6, "Baud Rate: 9600       Data Bits: 8", 36, 14, 6, 43, 9},
      {"parity", 7, "Data Parity: None ", 16, 36, 6, 23, 10},
      {"stop", 7, "Data Parity: Even     Stop Bits: 1", 36, 16, 7, 43, 10},
  };
  for (const ListStage& stage : stages) {
    SCOPED_TRACE(stage.dump);
    altkeys::Dump d = home.dump(stage.dump);
    ASSERT_TRUE(d.valid());
    altkeys::WindowView w = dialog(d);
    EXPECT_EQ(w.at(3, stage.row, static_cast<int>(stage.text.size())), stage.text);
    EXPECT_EQ(w.attr(stage.openCol, stage.row), kOpen);
    if (stage.chosenCol) {
      EXPECT_EQ(w.attr(stage.chosenCol, stage.chosenRow), kNormal);
    }
    EXPECT_EQ(d.text(stage.boxRow, stage.boxCol, 1), "╔");
  }
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(ports.text(8 + i, 26, 5), "COM:" + std::to_string(i));
  altkeys::Dump speeds = home.dump("speeds");
  const char* const rates[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(speeds.text(10 + i, 23, 6), (std::string(rates[i]) + "      ").substr(0, 6));

  EXPECT_EQ(home.dump("installed").messageAttr("New COM Port Installed"), 0x17);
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
    EXPECT_EQ(d.messageAttr("Warning!  No COM port installed now!"), 0x0C) << name;
  }
  EXPECT_EQ(dialog(home.dump("kept")).at(3, 3, 39), "Present settings: COM1:   2400, 8, N, 1");
  EXPECT_EQ(dialog(home.dump("edited")).at(3, 3, 39), "Present settings: COM2:   4800, 7, E, 2");
}

}  // namespace
