// The converter run as a program in a scratch directory; resulting files are compared
// byte for byte with the expected ones in tests/data/cfgconv.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/companions_run.h"

namespace {

// The program's text up to the question. It ends with the line feed after "Y/N", so each test adds
// the echoed answer and one more line feed to get what follows.
const std::string kIntroduction =
    "Vortel configuration file converter\n"
    "\n"
    "Converts Vortel 2.0, 2.01, and 2.02 configuration file\n"
    "to format used by Vortel version 2.1\n"
    "\n"
    "Continue Conversion? Y/N\n";
// Printed after the echoed answer whenever the rename fails. The text is the same whether a backup
// is in the way or there is nothing to rename, so only the files left behind tell the two cases
// apart.
const std::string kRenameFailed =
    "There was a problem renaming VORTEL.CFG TO VRTL_OLD.CFG\n"
    "Duplicate filename?\n"
    "Configuration file was not converted!\n"
    "Exiting . . .\n";
// Starts with two CR LF pairs while the other texts use a bare line feed. The output is compared
// whole, so this mix must stay as it is.
const std::string kComplete = "\r\n\r\nVortel configuration file conversion complete!\n";

std::string dataFile(const std::string& name) {
  return companions::readFile(std::string(VORTEL_TEST_DATA) + "/cfgconv/" + name);
}

// Names only, in a set, so the order in which the host lists the directory does not matter. Letter
// case is kept, and a leftover temporary file would show up as an extra name.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Refusal has its own exit code, 2, apart from the 1 of a failed rename. The last two answers are
// a bare Enter and the end of the input, and both count as a refusal.
TEST(Cfgconv, AnyAnswerButYTouchesNoFile) {
  const struct {
    std::string input;
    // Only the key itself is echoed: "N\n" shows "N", and a bare line feed shows nothing before
    // the closing line feed.
    std::string echo;
  } answers[] = {{"n", "n"}, {"N\n", "N"}, {"x", "x"}, {"\n", ""}, {"", ""}};
  for (const auto& answer : answers) {
    SCOPED_TRACE("answer \"" + answer.input + "\"");
    companions::ScratchDirectory scratch;
    companions::writeFile(scratch.file("VORTEL.CFG"), dataFile("old.cfg"));
    const auto run = companions::runCompanion("cfgconv", {}, scratch.path(), answer.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, kIntroduction + answer.echo + "\n");
    EXPECT_EQ(filesIn(scratch.path()), std::set<std::string>{"VORTEL.CFG"});
    EXPECT_EQ(companions::readFile(scratch.file("VORTEL.CFG")), dataFile("old.cfg"));
  }
}

TEST(Cfgconv, ExistingBackupStopsTheRenameAndKeepsBothFiles) {
  companions::ScratchDirectory scratch;
  companions::writeFile(scratch.file("VORTEL.CFG"), dataFile("old.cfg"));
  // The backup is in lower case on purpose. The program's own name for it is VRTL_OLD.CFG, so the
  // rename must be stopped by a name that differs only in letter case, even where the host would
  // let both exist.
  companions::writeFile(scratch.file("vrtl_old.cfg"), "earlier backup");
  const auto run = companions::runCompanion("cfgconv", {}, scratch.path(), "y");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, kIntroduction + "y\n" + kRenameFailed);
  EXPECT_EQ(filesIn(scratch.path()), (std::set<std::string>{"VORTEL.CFG", "vrtl_old.cfg"}));
  EXPECT_EQ(companions::readFile(scratch.file("VORTEL.CFG")), dataFile("old.cfg"));
  EXPECT_EQ(companions::readFile(scratch.file("vrtl_old.cfg")), "earlier backup");
}

TEST(Cfgconv, MissingConfigurationFailsTheRename) {
  companions::ScratchDirectory scratch;
  // The capital Y gets past the question just as the small one does; with a refusal the exit code
  // would be 2.
  const auto run = companions::runCompanion("cfgconv", {}, scratch.path(), "Y");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, kIntroduction + "Y\n" + kRenameFailed);
  // No new configuration is made up from defaults when there is none to convert.
  EXPECT_TRUE(filesIn(scratch.path()).empty());
}

struct ConversionCase {
  const char* input;       // fixture holding the file to convert
  const char* diskName;    // its name in the directory (any letter case is found)
  const char* expected;    // fixture the new VORTEL.CFG must equal
};

// Empty because each case makes its own scratch directory; the class only carries the parameter
// type.
class CfgconvConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(CfgconvConversion, KeepsOldBytesAndAppendsTheNewFields) {
  const ConversionCase& c = GetParam();
  companions::ScratchDirectory scratch;
  companions::writeFile(scratch.file(c.diskName), dataFile(c.input));
  const auto run = companions::runCompanion("cfgconv", {}, scratch.path(), "y");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kIntroduction + "y\n" + kComplete);
  // Both names must be in capitals. For the case that starts from "vortel.cfg" this also shows
  // that the lower-case name is gone after the rename.
  EXPECT_EQ(filesIn(scratch.path()), (std::set<std::string>{"VORTEL.CFG", "VRTL_OLD.CFG"}));
  // The backup is the input byte for byte, also when the input was short or already had the new
  // size.
  EXPECT_EQ(companions::readFile(scratch.file("VRTL_OLD.CFG")), dataFile(c.input));
  const std::string converted = companions::readFile(scratch.file("VORTEL.CFG"));
  EXPECT_EQ(converted.size(), 1408u);
  // Compared inside EXPECT_TRUE so that a mismatch names the fixture instead of printing 1408
  // binary bytes.
  EXPECT_TRUE(converted == dataFile(c.expected)) << "VORTEL.CFG differs from " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CfgconvConversion,
    ::testing::Values(
        // The previous release's 1276-byte record, its name on disk in lower case.
        ConversionCase{"old.cfg", "vortel.cfg", "old_converted.cfg"},
        // Already 1408 bytes: converted as if old, port table and responses reset.
        ConversionCase{"new_layout.cfg", "VORTEL.CFG", "old_converted.cfg"},
        // Shorter than 1276 bytes: the missing bytes take the record's defaults.
        ConversionCase{"short.cfg", "VORTEL.CFG", "short_converted.cfg"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so the extension is
      // cut off: "new_layout.cfg" becomes "new_layout". The names must also be unique, so two
      // cases cannot share an input fixture.
      std::string name = info.param.input;
      return name.substr(0, name.find('.'));
    });

TEST(Cfgconv, ReadsOneKeyFromTheTerminalWithoutEnter) {
  companions::ScratchDirectory scratch;
  companions::writeFile(scratch.file("VORTEL.CFG"), dataFile("old.cfg"));
  // No line feed follows the "y", so a program that waited for a whole line would never get its
  // answer. The output is searched for two phrases and not compared whole, since a terminal may
  // alter line ends.
  const auto run = companions::runCompanionOnTerminal("cfgconv", scratch.path(), "y");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Continue Conversion? Y/N"), std::string::npos);
  EXPECT_NE(run.output.find("Vortel configuration file conversion complete!"), std::string::npos);
  EXPECT_EQ(companions::readFile(scratch.file("VORTEL.CFG")), dataFile("old_converted.cfg"));
}

}  // namespace
