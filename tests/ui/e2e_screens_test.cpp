// Whole runs of vortel in the headless terminal: boxes, a Yes/No question and pick lists
// as the user sees them, compared cell by cell (glyph and attribute) with fixtures in
// tests/data/e2eui/ that lay each box out as its drawing rules say.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness_home.h"
#include "support/screen_fixtures.h"
#include "support/text_files.h"

namespace fs = std::filesystem;

namespace {

using namespace screenfixtures;

Screen overlaid(const Screen& base, const std::vector<std::string>& names) {
  return screenfixtures::overlaid(base, "e2eui", names);
}

// A scratch directory with a program directory "home" in it; vortel runs there.
class HeadlessScreens : public testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    char name[] = "/tmp/e2euiXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    fs::create_directories(dir / "home");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The exit status; the {dump NAME} files land in dir.
  int run(const std::string& keys, const std::string& com1 = "") {
    return harness::runHeadless(dir.string(), keys,
                                std::string("--home home") + (com1.empty() ? "" : " --com1 '" + com1 + "'") +
                                    " --screen final --attrs final.attrs --timeout 40");
  }
  Screen dump(const std::string& name) { return readDump((dir / name).string()); }
  std::string diagnostics() { return textfiles::readFile((dir / "stderr.txt").string()); }
};

// On the echoing line, coloured text typed as ANSI sequences and echoed back, lying
// under the boxes that follow, so that restoring it checks attributes as well as text.
const char kColouredTerminal[] =
    "{wait 200}{Esc}[1;33;44mYellow on blue{Esc}[0m plain"
    "{Esc}[12;20H{Esc}[31;42mRED ON GREEN ACROSS THE MIDDLE OF THE SCREEN{Esc}[0m"
    "{Esc}[15;5H{Esc}[1;37;45mWHITE ON MAGENTA RUNNING RIGHT UNDER THE QUESTION BOX AND ON{Esc}[0m"
    "{Esc}[16;30H{Esc}[36m........cyan dots.......{Esc}[0m"
    "{Esc}[19;1H{Esc}[30;47mBLACK ON GRAY END{Esc}[0m{until GRAY END}{wait 200}";

TEST_F(HeadlessScreens, FirstStartShowsTheMissingConfigurationBoxes) {
  // An empty program directory: the configuration is missing, and its two boxes come up
  // over the blank screen the splash leaves behind.
  const std::string keys = std::string("{until Press any key to continue}{wait 1100}x") +
                           "{until Configuration file not found}{wait 150}{dump missing}"
                           "{until Using default configuration}{wait 150}{dump defaults}"
                           "{until OK}{Alt-X}{until Exit from Vortel?}y";
  ASSERT_EQ(run(keys), 0) << diagnostics();
  struct Moment {
    const char* dump;
    const char* fixture;
  };
  for (const Moment& m : {Moment{"missing", "config_not_found.txt"}, Moment{"defaults", "default_config.txt"}}) {
    SCOPED_TRACE(m.fixture);
    expectScreen(overlaid(blankScreen(0x07), {m.fixture}), dump(m.dump));
  }
  EXPECT_TRUE(fs::exists(dir / "home" / "VORTEL.CFG"));
}

TEST_F(HeadlessScreens, ExitQuestionAnsweredNoRestoresTheTerminalScreen) {
  harness::prepareHome((dir / "home").string());
  const std::string keys = std::string(harness::kPastStartUp) + kColouredTerminal +
                           "{dump before}{Alt-X}{until Exit from Vortel?}{wait 150}{dump question}"
                           "n{wait 200}{dump after}" + harness::kExitAndKeepLine;
  ASSERT_EQ(run(keys, "exec:cat"), 0) << diagnostics();
  const Screen before = dump("before");
  expectScreen(overlaid(before, {"exit_question.txt"}), dump("question"));
  expectScreen(before, dump("after"));
}

TEST_F(HeadlessScreens, PortDialogPickListsShowFrameBarAndHotKeys) {
  // Alt-P on the echoing line at 2400 8N1: the port list, COM1 chosen with its hot key,
  // the speed list, Up three times round past the top, then Esc leaves the dialog.
  harness::prepareHome((dir / "home").string());
  const std::string keys = std::string(harness::kPastStartUp) + kColouredTerminal +
                           "{dump before}{Alt-P}{until COM:8}{wait 150}{dump ports}"
                           "1{until 115200}{wait 150}{dump speeds}"
                           "{Up}{Up}{Up}{wait 200}{dump wrapped}"
                           "{Esc}{wait 200}{dump after}" + harness::kExitAndKeepLine;
  ASSERT_EQ(run(keys, "exec:cat"), 0) << diagnostics();
  const Screen before = dump("before");
  struct Moment {
    const char* dump;
    std::vector<std::string> fixtures;
  };
  const Moment moments[] = {
      {"ports", {"port_dialog.txt", "port_list.txt"}},
      {"speeds", {"port_dialog_speed.txt", "speed_list.txt"}},
      {"wrapped", {"port_dialog_speed.txt", "speed_list_wrapped.txt"}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.dump);
    expectScreen(overlaid(before, m.fixtures), dump(m.dump));
  }
  expectScreen(before, dump("after"));
}

}  // namespace
