// The checker and the interpreter read scripts alike: every statement of the checker's
// fixtures that it reports nothing about runs in the interpreter without being rejected
// as a statement (a command may still fail on its values, e.g. a label that does not
// exist, which the checker does not look at), and the fixture it passes whole runs to
// its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/script_reader.h"
#include "script/script_rig.h"
#include "support/text_files.h"

namespace {

const char* const kFixtures[] = {"clean", "crlf", "goto", "loclecho", "longline",
                                 "messages", "names", "waitfor"};

std::string fixture(const std::string& name) {
  return textfiles::readFile(std::string(VORTEL_TEST_DATA) + "/scrcheck/" + name);
}

// The physical line numbers the checker's expected report names.
std::set<int> reportedLines(const std::string& report) {
  std::set<int> lines;
  for (size_t at = report.find("Line: "); at != std::string::npos; at = report.find("Line: ", at + 1))
    lines.insert(std::atoi(report.c_str() + at + 6));
  return lines;
}

// The physical lines of a script (line ends kept), up to a Ctrl-Z.
std::vector<std::string> physicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\x1a') break;
    line += c;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class CheckerFixtures : public scripttest::ScriptTest {
 protected:
  // Runs the script with idle hook calls, letting virtual time pass, until it ends.
  void runWithTime() {
    for (int i = 0; i < 100000 && scriptRunning(); ++i) {
      hook();
      if (scriptRunning()) letTimePass(50);
    }
  }
};

TEST_F(CheckerFixtures, LinesTheCheckerPassesAreStatements) {
  shelltest::offerEscAfterScript(false);
  int checked = 0;
  for (const char* name : kFixtures) {
    const std::string script = fixture(std::string(name) + ".scp");
    const std::set<int> findings = reportedLines(fixture(std::string(name) + ".out"));
    const std::vector<std::string> lines = physicalLines(script);
    for (size_t i = 0; i < lines.size(); ++i) {
      char stripped[kScriptTextSize];
      if (findings.count(static_cast<int>(i) + 1) ||
          stripScriptLine(lines[i].c_str(), stripped) != ScriptLineKind::Statement)
        continue;
      SCOPED_TRACE(std::string(name) + " line " + std::to_string(i + 1) + ": " + lines[i]);
      ASSERT_TRUE(start("IGNORECD(\"Y\")\n" + lines[i]));
      runWithTime();
      EXPECT_FALSE(state().statementRejected);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);  // the fixtures were found and read
}

TEST_F(CheckerFixtures, TheCleanFixtureRunsToItsEnd) {
  shelltest::offerEscAfterScript(false);
  ASSERT_TRUE(start(fixture("clean.scp")));
  runWithTime();
  EXPECT_FALSE(scriptRunning());
  EXPECT_FALSE(state().statementRejected);
  EXPECT_FALSE(shelltest::appeared("Error in Script File"));
  EXPECT_TRUE(shelltest::appeared("Closing Script File"));
}

}  // namespace
