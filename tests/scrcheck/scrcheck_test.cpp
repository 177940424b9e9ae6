// The checker run as a program on script fixtures; every report is compared byte for
// byte with the expected one in tests/data/scrcheck.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/companions_run.h"

namespace {

std::string dataFile(const std::string& name) {
  return companions::readFile(std::string(VORTEL_TEST_DATA) + "/scrcheck/" + name);
}

struct CheckCase {
  const char* fixture;                  // copied into the scratch directory (lower case)
  std::vector<std::string> arguments;   // as typed on the command line
  const char* expected;
  int exitCode;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.expected; }

class ScrcheckReport : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ScrcheckReport, MatchesExpectedOutputByteForByte) {
  const CheckCase& c = GetParam();
  companions::ScratchDirectory scratch;
  if (*c.fixture != '\0') companions::writeFile(scratch.file(c.fixture), dataFile(c.fixture));
  const companions::RunResult run = companions::runCompanion("scrcheck", c.arguments, scratch.path());
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.output, dataFile(c.expected));
  if (*c.fixture != '\0') {
    EXPECT_EQ(companions::readFile(scratch.file(c.fixture)), dataFile(c.fixture))
        << "the script is left unchanged";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ScrcheckReport,
    ::testing::Values(
        // WAITFOR 1000 on line 3; the name gets ".SCP" and opens in any letter case.
        CheckCase{"waitfor.scp", {"WAITFOR"}, "waitfor.out", 0},
        // A DOS-made file: CR LF line ends, Ctrl-Z ends the text.
        CheckCase{"crlf.scp", {"CRLF"}, "crlf.out", 0},
        // Unquoted labels fail, quoted ones pass whether or not they exist; a name with
        // a "." is used as typed.
        CheckCase{"goto.scp", {"Goto.scp"}, "goto.out", 0},
        CheckCase{"loclecho.scp", {"LOCLECHO"}, "loclecho.out", 0},
        // Unknown, short and long names, missing parentheses (also through a ";" in
        // quotes); only the first argument counts.
        CheckCase{"names.scp", {"names", "ignored.scp"}, "names.out", 0},
        // 78 characters pass, 79 and 100 warn; line numbers stay physical.
        CheckCase{"longline.scp", {"LONGLINE"}, "longline.out", 0},
        CheckCase{"clean.scp", {"CLEAN"}, "clean.out", 0},
        // Every check of the command table, several findings on one line.
        CheckCase{"messages.scp", {"MESSAGES.SCP"}, "messages.out", 0},
        CheckCase{"", {}, "no_argument.out", 1},
        CheckCase{"", {"nothere"}, "missing_file.out", 1}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
      std::string name = info.param.expected;
      return name.substr(0, name.find('.'));
    });

}  // namespace
