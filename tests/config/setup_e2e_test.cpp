// The setup editor through whole headless runs of vortel: every screen as the user sees
// it (cell by cell against the fixtures in tests/data/setup/), edits on each screen
// reaching their bytes of VORTEL.CFG, the exit question, "Restore To Defaults", the
// refused colours, COM port addresses and IRQs.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "support/altkeys_vortel.h"
#include "support/screen_fixtures.h"

namespace {

using screenfixtures::Screen;

std::string bytesOf(const ConfigRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// Offsets where the file differs from the record, for the failure message.
std::string differingOffsets(const ConfigRecord& expected, const std::string& file) {
  std::ostringstream out;
  if (file.size() != sizeof expected) out << "file size " << file.size() << "; ";
  const std::string want = bytesOf(expected);
  for (size_t i = 0; i < want.size() && i < file.size(); ++i)
    if (want[i] != file[i]) out << i << " ";
  return out.str();
}

class SetupRun : public testing::Test {
 protected:
  altkeys::VortelHome home;

  int run(const std::string& keys) {
    return home.run(std::string(altkeys::kStartKeys) + keys + altkeys::kExitKeys);
  }
  Screen dump(const std::string& name) { return screenfixtures::readDump(home.file(name)); }
  std::string savedFile() { return altkeys::readFile(home.file("VORTEL.CFG")); }
  void expectFile(const ConfigRecord& expected) {
    const std::string file = savedFile();
    EXPECT_TRUE(file == bytesOf(expected)) << "differs at " << differingOffsets(expected, file);
  }
};

// Opens a screen from the menu and waits for it to be drawn.
std::string open(const std::string& key, const std::string& title) {
  return key + "{until " + title + "}{wait 250}";
}

TEST_F(SetupRun, EveryScreenIsLaidOutAsDrawn) {
  const std::string keys =
      "{wait 300}{dump before}{Alt-U}{until Update Configuration}{wait 250}{dump menu}" +
      open("M", "Modem Setup") + "{dump modem}" +
      "{Up}{Enter}{until Connect String:}{wait 250}{dump connect}{Esc}{wait 200}{Esc}" +
      open("P", "Paths Setup") + "{dump paths}{Esc}" +
      open("F", "Protocol Setup") + "{dump protocols}" +
      open("A", "ASCII Transfers Setup") + "{dump ascii}{Esc}" +
      open("Z", "Zmodem Transfers Setup") + "{dump zmodem}{Esc}" +
      open("K", "Kermit Transfers Setup") + "{dump kermit}{Esc}" +
      open("E", "External Protocols Setup") + "{dump external}{Esc}{wait 200}{Esc}" +
      open("O", "Miscellaneous Options Setup") + "{dump misc}{Esc}" +
      open("C", "COM Port Address Setup") + "{dump com}{Esc}" +
      // The connect screen was opened, so leaving asks; the answer is No.
      "{Esc}{until Save configuration changes?}n{wait 200}";
  ASSERT_EQ(run(keys), 0) << home.diagnostics();
  const Screen before = dump("before");
  const Screen modem = screenfixtures::overlaid(before, "setup", {"modem_setup.txt", "modem_item18.txt"});
  struct Moment {
    const char* dump;
    Screen base;
    const char* fixture;
  };
  const Moment moments[] = {
      {"menu", before, "main_menu.txt"},
      {"modem", before, "modem_setup.txt"},
      {"connect", modem, "connect_strings.txt"},
      {"paths", before, "paths_setup.txt"},
      {"protocols", before, "protocol_menu.txt"},
      {"ascii", before, "ascii_setup.txt"},
      {"zmodem", before, "zmodem_setup.txt"},
      {"kermit", before, "kermit_setup.txt"},
      {"external", before, "external_setup.txt"},
      {"misc", before, "misc_setup.txt"},
      {"com", before, "com_ports_setup.txt"},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.fixture);
    screenfixtures::expectScreen(screenfixtures::overlaid(m.base, "setup", {m.fixture}), dump(m.dump));
  }
  expectFile(home.config());  // nothing saved
}

TEST_F(SetupRun, AnEditOnEachScreenReachesItsBytesOfTheFile) {
  const ConfigRecord original = home.config();
  const std::string keys =
      std::string("{Alt-U}{until Update Configuration}") +
      // Modem Setup: the init string, the wait time, a pause out of range (kept), XON/XOFF
      // off, CTS/RTS on, and the first no-connect string on the sub-screen.
      open("M", "Modem Setup") + "{Down}{Enter}{Ctrl-Y}ATZ^M{Enter}" +
      "{Down}{Down}{Down}{Down}{Down}{Enter}{Ctrl-Y}90{Enter}" +
      "{Enter}{Ctrl-Y}99{Enter}{until Valid range is: 0 to 60}" +
      "{Down}{Down}{Enter}n{Enter}y" +
      "{Down}{Down}{Down}{Down}{Enter}{until Connect String:}{Down}{Enter}{Ctrl-Y}RING{Enter}{Esc}{wait 200}{Esc}" +
      // Paths Setup: typed in lower case, stored in upper case.
      open("P", "Paths Setup") + "{Enter}{Ctrl-Y}c:\\dl\\{Enter}{Esc}" +
      // Protocol screens.
      open("F", "Protocol Setup") +
      open("A", "ASCII Transfers Setup") + "{Down}{Down}{Enter}{until How should Carriage}A{wait 200}{Esc}" +
      open("Z", "Zmodem Transfers Setup") + "{Down}{Enter}n{Esc}" +
      open("K", "Kermit Transfers Setup") + "{Enter}A{Enter}{Ctrl-Y}80{Enter}{Esc}" +
      open("E", "External Protocols Setup") +
      "{Enter}{Ctrl-Y}HSLINK{Enter}{Ctrl-Y}HSU.BAT{Enter}{Ctrl-Y}HSD.BAT{Enter}n{wait 200}{Esc}{wait 200}{Esc}" +
      // Miscellaneous: date style YYMMDD and the sign-on password.
      open("O", "Miscellaneous Options Setup") + "{Down}{Down}{Enter}Y" +
      "{Down}{Down}{Down}{Down}{Down}{Enter}{Ctrl-Y}SECRET{Enter}{Esc}" +
      // COM ports: COM3 at 2F8 on IRQ 5; COM4 "XYZ" ignored, IRQ 9 refused, then 6.
      open("C", "COM Port Address Setup") + "{Down}{Down}{Enter}{Ctrl-Y}2F8{Enter}{Ctrl-Y}5{Enter}" +
      "{Enter}{Ctrl-Y}XYZ{Enter}{Ctrl-Y}9{Enter}{until Valid range is: 2 to 7}{Ctrl-Y}6{Enter}{wait 200}{dump com}{Esc}" +
      // Saved; leaving afterwards asks nothing.
      "S{wait 400}{Esc}{wait 300}{dump left}";
  ASSERT_EQ(run(keys), 0) << home.diagnostics();

  ConfigRecord expected = original;
  setPaddedText(expected.modemInitString, "ATZ^M");
  expected.dialWaitSeconds = 90;
  expected.xonXoffFlowControl = 0;
  expected.ctsRtsFlowControl = 1;
  setPaddedText(expected.noConnectStrings[0], "RING");
  setPaddedText(expected.downloadDirectory, "C:\\DL\\");
  expected.asciiUploadCrMode = 2;
  expected.zmodemAutoDownload = 0;
  expected.kermitFileFormat = 1;
  expected.kermitPacketSize = 80;
  setPaddedText(expected.externalProtocols[0].name, "HSLINK");
  setPaddedText(expected.externalProtocols[0].uploadBatch, "HSU.BAT");
  setPaddedText(expected.externalProtocols[0].downloadBatch, "HSD.BAT");
  expected.externalProtocols[0].askFileName = 0;
  expected.dateFormat = 2;
  setPaddedText(expected.defaultPhoneEntry.password, "SECRET");
  expected.comPorts[2] = {0x2F8, 5};
  expected.comPorts[3] = {0x2E8, 6};
  expectFile(expected);

  // The file's bytes at the layout's offsets, for the fields the screens edited.
  const std::string file = savedFile();
  ASSERT_EQ(file.size(), 1408u);
  EXPECT_EQ(file.substr(119, 6), std::string("ATZ^M "));
  EXPECT_EQ(file.substr(642, 2), std::string("\x5A\x00", 2));
  EXPECT_EQ(file.substr(807, 2), std::string("\x00\x01", 2));
  EXPECT_EQ(file.substr(816, 7), std::string("HSLINK "));
  EXPECT_EQ(file.substr(1276 + 8, 8), std::string("\xF8\x02\x05\x00\xE8\x02\x06\x00", 8));
  EXPECT_EQ(file.substr(1328, 5), std::string("RING "));

  const altkeys::Dump com = home.dump("com");
  // The window is at (14,4): COM3 and COM4 on screen rows 11 and 12, address at 39, IRQ at 50.
  EXPECT_EQ(com.text(11, 39, 3), "2F8");
  EXPECT_EQ(com.text(12, 39, 3), "2E8");
  EXPECT_EQ(com.text(12, 50, 1), "6");
  EXPECT_EQ(home.dump("left").screen().find("Save configuration changes?"), std::string::npos);
}

TEST_F(SetupRun, OpeningAnItemAndLeavingWithEscStillAsksToSave) {
  const ConfigRecord original = home.config();
  const std::string keys = "{Alt-U}{until Update Configuration}" + open("M", "Modem Setup") +
                           "{Down}{Enter}{Esc}{wait 200}{Esc}{wait 200}{Esc}"
                           "{until Save configuration changes?}n{wait 200}";
  ASSERT_EQ(run(keys), 0) << home.diagnostics();
  expectFile(original);
}

TEST_F(SetupRun, RestoreToDefaultsNoKeepsAndYesResetsUntilSaved) {
  ConfigRecord& stored = home.config();
  stored.dialWaitSeconds = 99;
  stored.comPorts[2] = {0x100, 7};
  const ConfigRecord original = stored;
  const std::string restore = "R{until Warning!  This will overwrite current configuration!}{wait 150}x"
                              "{until Restore to Defaults?}{wait 150}";
  const std::string keys = "{Alt-U}{until Update Configuration}" + restore + "{dump asked}n{wait 200}" +
                           open("C", "COM Port Address Setup") + "{dump kept}{Esc}" + restore + "y{wait 200}" +
                           open("C", "COM Port Address Setup") + "{dump reset}{Esc}" +
                           "{Esc}{until Save configuration changes?}n{wait 200}";
  ASSERT_EQ(run(keys), 0) << home.diagnostics();
  // The question defaults to No: its "No" button is the one in reverse video.
  const altkeys::Dump asked = home.dump("asked");
  int no = asked.column(16, "No");
  ASSERT_GT(no, 0);
  EXPECT_EQ(asked.attr(no, 16), 0x71);
  EXPECT_EQ(home.dump("kept").text(11, 39, 3), "100");  // COM3's row
  EXPECT_EQ(home.dump("kept").text(11, 50, 1), "7");
  EXPECT_EQ(home.dump("reset").text(11, 39, 3), "3E8");
  EXPECT_EQ(home.dump("reset").text(11, 50, 1), "4");
  expectFile(original);  // not saved

  // Yes and "Save Configuration": the file holds the defaults for the program directory.
  ASSERT_EQ(run("{Alt-U}{until Update Configuration}" + restore + "y{wait 200}S{wait 400}{Esc}{wait 200}"), 0)
      << home.diagnostics();
  const std::string file = savedFile();
  ASSERT_EQ(file.size(), 1408u);
  ConfigRecord saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  std::string directory = saved.programDirectory;
  directory.erase(directory.find_last_not_of(' ') + 1);
  EXPECT_FALSE(directory.empty());
  ConfigRecord defaults;
  setConfigDefaults(defaults, directory);
  expectFile(defaults);
}

TEST_F(SetupRun, EqualBackgroundAndTextColoursAreRefused) {
  const std::string keys = "{Alt-U}{until Update Configuration}" + open("O", "Miscellaneous Options Setup") +
                           "{Enter}{until 7: Gray}7{until Background and Text can not be same color}{wait 2600}"
                           "{Enter}{until F: White}0{until Text and Background can not be same color}{wait 2600}"
                           "{Up}{Up}{Enter}{until 7: Gray}1{wait 200}{dump chosen}{Esc}"
                           "S{wait 400}{Esc}{wait 200}";
  ASSERT_EQ(run(keys), 0) << home.diagnostics();
  ConfigRecord expected = home.config();
  expected.backgroundColor = 1;
  expectFile(expected);
  EXPECT_EQ(home.dump("chosen").text(6, 36, 13), "Blue         ");
}

TEST_F(SetupRun, ComPortPlaceInTheFileIsWhereTheDriverFindsTheUart) {
  // COM1's card jumpered to 2E8h, IRQ 5: the modem answers typed commands through it.
  home.config().comPorts[0] = {0x2E8, 5};
  ASSERT_EQ(run("ATQ0V1{Enter}{until ATQ0V1}{wait 200}"), 0) << home.diagnostics();  // echoed by the modem
  // At F8h no card can answer: the installation error, and the program goes on without.
  home.config().comPorts[0] = {0x0F8, 4};
  ASSERT_EQ(home.run("{until Press any key}{wait 1100} {until COM port installation error!}"
                     "{until Modem Error}{wait 300}N{wait 500}" + std::string(altkeys::kExitKeys)),
            0)
      << home.diagnostics();
}

}  // namespace
