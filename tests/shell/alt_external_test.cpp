// Alt-R and Alt-O in the running program: the configured programs and the DOS shell run
// through the command interpreter, and the screens they interrupted come back intact.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"

namespace {

void writeScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0700);
}

TEST(AltExternal, ProgramsAndShellReturnToIntactScreens) {
  altkeys::VortelHome home;
  const std::string ran = home.file("ran.txt");
  writeScript(home.file("p1.sh"), "echo one >> " + ran);
  writeScript(home.file("shell.sh"), "echo shell >> " + ran);
  ASSERT_EQ(setenv("SHELL", home.file("shell.sh").c_str(), 1), 0);
  ConfigRecord& config = home.config();
  setPaddedText(config.editorPath, "");
  setPaddedText(config.externalProgram1Path, home.file("p1.sh").c_str());
  setPaddedText(config.externalProgram2Path, "echo two >> ran.txt");
  setPaddedText(config.externalProgram3Path, "C:\\");

  std::string keys = altkeys::kStartKeys;
  keys += "{dump terminal}{Alt-R}{until Run External Program}{dump menu}";
  keys += "{Enter}{until No program set}{wait 2700}";      // the editor: nothing configured
  keys += "{Enter}{wait 600}{Enter}{wait 600}";             // programs 1 and 2
  keys += "{Down}{Enter}{wait 600}{dump menu_again}";       // the DOS shell
  keys += "{Esc}{wait 300}{dump after_menu}{Alt-O}{wait 600}{dump after_shell}";
  keys += altkeys::kExitKeys;
  ASSERT_EQ(home.run(keys), 0) << home.diagnostics();
  unsetenv("SHELL");

  EXPECT_EQ(altkeys::readFile(ran), "one\ntwo\nshell\nshell\n");

  altkeys::Dump menu = home.dump("menu");
  ASSERT_TRUE(menu.valid());
  // The 65 x 9 field screen: window (7,5)-(74,21), labels at column 3, values at 29.
  EXPECT_NE(menu.text(5, 7, 68).find(" Run External Program "), std::string::npos);
  struct Item {
    int row;
    const char* label;
    std::string value;
  };
  const Item items[] = {{3, "Run Editor:", ""},
                        {5, "Run External Program - 1:", home.file("p1.sh")},
                        {7, "Run External Program - 2:", "echo two >> ran.txt"},
                        {9, "Run External Program - 3:", "C:\\"},
                        {11, "Outside to DOS - Run DOS commands", ""}};
  for (const Item& item : items) {
    std::string label = item.label;
    EXPECT_EQ(menu.text(item.row + 4, 9, static_cast<int>(label.size())), label) << item.row;
    if (!item.value.empty()) {
      EXPECT_EQ(menu.text(item.row + 4, 35, static_cast<int>(item.value.size())), item.value) << item.row;
    }
    EXPECT_EQ(menu.attr(9, item.row + 4), item.row == 3 ? 0x0E : 0x07) << item.row;
  }
  // The second help line replaced by the screen's own, centred.
  EXPECT_EQ(menu.text(19, 8, 66), std::string(16, ' ') + "Hit <Enter> to run, <Esc> to Quit " + std::string(16, ' '));
  EXPECT_EQ(menu.text(18, 8, 66).find("Use Up and Down Arrows to move between items"), 10u);

  // After the last item the highlight is back on the first, so the screen is as it began.
  altkeys::Dump again = home.dump("menu_again");
  EXPECT_EQ(again.screen(), menu.screen());
  EXPECT_EQ(again.attrs, menu.attrs);

  altkeys::Dump terminal = home.dump("terminal");
  for (const char* name : {"after_menu", "after_shell"}) {
    altkeys::Dump d = home.dump(name);
    ASSERT_TRUE(d.valid()) << name;
    EXPECT_EQ(d.screen(), terminal.screen()) << name;
    EXPECT_EQ(d.attrs, terminal.attrs) << name;
  }
}

}  // namespace
