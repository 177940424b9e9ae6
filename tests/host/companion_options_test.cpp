// The companions' --help and --version: answered before anything else, never taken for a
// file name, and cfgconv does not start converting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/companions_run.h"

namespace {

TEST(CompanionOptions, HelpAndVersionAnswerAndTouchNothing) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    int exitCode;
    const char* shows;  // on standard output; "" for nothing there
  };
  const Case cases[] = {
      {"scrcheck", {"--help"}, 0, "Usage: scrcheck SCRIPT[.SCP]"},
      {"scrcheck", {"--version"}, 0, "scrcheck (Vortel Version 2.30)"},
      {"scrcheck", {"logon", "--help"}, 0, "Usage: scrcheck"},
      {"scrcheck", {"--bogus"}, 2, ""},
      {"cfgconv", {"--help"}, 0, "Usage: cfgconv"},
      {"cfgconv", {"--version"}, 0, "cfgconv (Vortel Version 2.30)"},
      {"cfgconv", {"--bogus"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments[0]);
    companions::ScratchDirectory scratch;
    companions::writeFile(scratch.file("VORTEL.CFG"), "old bytes");
    companions::writeFile(scratch.file("--help.SCP"), "BOGUS\n");
    // "Y" would answer the converter's question, had it been asked.
    companions::RunResult run = companions::runCompanion(c.program, c.arguments, scratch.path(), "Y");
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (*c.shows) EXPECT_NE(run.output.find(c.shows), std::string::npos) << run.output;
    else EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.output.find("Checking Script File"), std::string::npos);
    EXPECT_EQ(run.output.find("configuration file converter"), std::string::npos);
    EXPECT_EQ(companions::readFile(scratch.file("VORTEL.CFG")), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(scratch.file("VRTL_OLD.CFG")));
  }
}

}  // namespace
