// vim and less through vortel's Unix-host terminal type on an exec: line: a 200-line file
// opened, moved in, searched and scrolled back, the screen after each step against the
// same program in tmux. (PgUp and PgDn are vortel's upload and download keys, so the
// programs page back with their own keys.)
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/screen_compare.h"
#include "support/temp_dir.h"
#include "terminal/emulation.h"

namespace {


class UnixPrograms : public testing::Test {
 protected:
  testsupport::TempDir dir{"unixprog"};

  void SetUp() override {
    if (kTerminalTypeCount <= kUnixHostType) GTEST_SKIP() << "terminal type 5 is not built";
    // Numbered lines of different lengths (some wider than the screen), one "needle".
    std::ofstream out(dir.file("file.txt"));
    for (int i = 1; i <= 200; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "line %03d", i);
      out << line << (i == 137 ? " needle" : "") << std::string(static_cast<size_t>(i * 7 % 97), '.') << " end\n";
    }
  }

  void expectSameScreens(const std::string& command, const std::vector<screencompare::Step>& steps) {
    screencompare::Program program{command, "xterm-16color", dir.path()};
    screencompare::Outcome outcome = screencompare::compareRuns(program, kUnixHostType, steps);
    EXPECT_EQ(outcome.report(steps), "");
    EXPECT_EQ(outcome.steps.size(), steps.size());
  }
};

TEST_F(UnixPrograms, VimMatchesTmux) {
  expectSameScreens("exec vim -u NONE -i NONE -N -n file.txt",
                    {{"open", "", "\"file.txt\" 200L"},
                     {"down a few lines", "jjjj", ""},
                     {"go to line 50", "50G", "line 050"},
                     {"search", "/needle{Enter}", "line 137 needle"},
                     {"page back", "{Ctrl-B}", ""},
                     {"half a page back", "{Ctrl-U}", ""},
                     {"cursor up", "{Up}{Up}{Up}", ""},
                     {"scroll back line by line", "{Ctrl-Y}{Ctrl-Y}{Ctrl-Y}", ""},
                     {"top", "gg", "line 001"}});
}

TEST_F(UnixPrograms, LessMatchesTmux) {
  expectSameScreens("LESS= LESSHISTFILE=- exec less file.txt",
                    {{"open", "", "line 001"},
                     {"go to line 50", "50g", "line 050"},
                     {"search", "/needle{Enter}", "line 137 needle"},
                     {"page back", "b", ""},
                     {"line back", "{Up}{Up}{Up}", ""},
                     {"half a page back", "u", ""},
                     {"line back by key", "yy", ""},
                     {"top", "g", "line 001"}});
}

}  // namespace
