/*
 * Reads a script piece by piece, strips each piece to its statement and tests it in stages:
 * length, parenthesis, name, number of arguments, then the checks of the command itself. The first
 * of the general stages to fail reports its finding and ends the work on that statement. Line
 * number and name reach the findings through file-level variables, because the sink handed to the
 * argument checks takes just a message.
 */
#include "scrcheck/checker.h"

#include <cstdio>

#include "common/script_keywords.h"
#include "common/script_reader.h"
#include "pc/dos.h"
#include "scrcheck/argument_checks.h"
#include "scrcheck/messages.h"
#include "scrcheck/report.h"

namespace {

constexpr char kBel = 7;

// The line and name the current statement's findings are reported with.
int g_lineNumber = 0;
// Set from a statement local to checkStatement, so it is read just while that call runs.
const char* g_name = "";

void reportForStatement(const char* message) { reportFinding(g_lineNumber, g_name, message); }

int getScriptChar(void* file) { return pc::dos::getChar(static_cast<pc::dos::File*>(file)); }

void checkStatement(const char* line) {
  ScriptStatement statement;
  const ScriptParseResult parsed = parseScriptStatement(line, statement);
  g_name = statement.name;
  if (parsed == ScriptParseResult::MissingParenthesis) {
    reportForStatement(kMissingParenthesis);
    return;
  }
  // Every parse failure but the missing parenthesis becomes -1 too and is reported as an invalid
  // name.
  const int command =
      parsed == ScriptParseResult::Ok ? findScriptKeyword(statement.name) : -1;
  if (command < 0) {
    reportForStatement(kInvalidName);
    return;
  }
  const int required = g_scriptKeywords[command].requiredArguments;
  // With 3 required arguments, arguments[2] alone is tested; the test for 0 keeps the index from
  // becoming -1.
  if (required > 0 && statement.arguments[required - 1][0] == '\0') {
    reportForStatement(kTooFewArguments);
    return;
  }
  checkScriptArguments(command, statement, reportForStatement);
}

void checkFile(pc::dos::File* file) {
  ScriptPiece piece;
  char line[kScriptTextSize];
  while (readScriptPiece(getScriptChar, file, piece)) {
    ++g_lineNumber;
    if (stripScriptLine(piece.text, line) != ScriptLineKind::Statement) continue;
    // Tested after stripping, so a long piece that holds no statement gives no finding.
    if (!piece.endsLine) {
      reportFinding(g_lineNumber, "", kLineTooLong);
      continue;
    }
    checkStatement(line);
  }
}

}  // namespace

std::string completeScriptFileName(const std::string& typed) {
  if (typed.find('.') != std::string::npos) return typed;
  return typed + ".SCP";
}

int runScriptChecker(int argc, char** argv) {
  char text[120];
  writeCheckerText("Vortel Script File Syntax Checker\n\r");
  writeCheckerText("\n\r\n\r");
  if (argc < 2) {
    std::snprintf(text, sizeof text, "%cError! No Script filename specified!\n\rExiting...\n\r",
                  kBel);
    writeCheckerText(text);
    return 1;
  }
  const std::string name = completeScriptFileName(argv[1]);
  writeCheckerText("Checking Script File ");
  writeCheckerText(name.c_str());
  writeCheckerText("\n\r\n\r");

  pc::dos::File* file = pc::dos::open(name, "rt");
  if (file == nullptr) {
    std::snprintf(text, sizeof text, "\n\r%cError opening Script File!\n\r\n\r", kBel);
    writeCheckerText(text);
    return 1;
  }
  checkFile(file);
  pc::dos::close(file);

  std::snprintf(text, sizeof text,
                "\n\r\n\rChecking Complete. There were %d errors or warnings\n\r\n\r",
                findingCount());
  writeCheckerText(text);
  return 0;
}
