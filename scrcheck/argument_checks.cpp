/*
 * Checks the arguments of one script statement, choosing the check by command number from a table
 * and passing each problem found to the caller's sink. The per-command checks are built from small
 * helpers that test one property and report one kind of finding. Nothing is stored between calls,
 * and a valid statement produces no report. Some checks report every problem they find, others
 * stop at the first, so the order of tests within a check decides which finding appears.
 */
#include "scrcheck/argument_checks.h"

#include <cctype>
#include <cstring>

#include "common/script_arguments.h"
#include "common/script_keywords.h"
#include "scrcheck/messages.h"

namespace {

using Arguments = const char (&)[kScriptMaxArguments][kScriptTextSize];
using Check = void (*)(Arguments a, FindingSink report);

bool longerThan(const char* argument, size_t characters) {
  return std::strlen(argument) > characters;
}

// An empty string passes, since there is no character to reject. The cast is needed because
// isdigit is undefined for negative char values.
bool onlyDigits(const char* argument) {
  for (; *argument != '\0'; ++argument) {
    if (!std::isdigit(static_cast<unsigned char>(*argument))) return false;
  }
  return true;
}

// The limit itself is allowed: with 3 characters, "999" passes and "1000" is reported. Only the
// length is tested, not whether the text is a number.
void checkTruncated(const char* number, size_t characters, FindingSink report) {
  if (longerThan(number, characters)) report(kValueTruncated);
}

void checkDigits(const char* number, FindingSink report) {
  if (!onlyDigits(number)) report(kIntegerRange);
}

void checkString(const char* argument, FindingSink report) {
  if (!isScriptStringForm(argument)) report(kBadString);
}

// Gives one finding even when both strings are bad, where two checkString calls would give two.
void checkStrings(const char* first, const char* second, FindingSink report) {
  if (!isScriptStringForm(first) || !isScriptStringForm(second)) report(kBadString);
}

void checkFlag(const char* argument, FindingSink report) {
  if (scriptFlagIndex(argument) < 0) report(kFlagRange);
}

// A bad variable is reported with the same code as a bad flag.
void checkVariable(const char* argument, FindingSink report) {
  if (scriptVariableIndex(argument) < 0) report(kFlagRange);
}

bool validOperator(const char* argument) {
  static const char* const kOperators[] = {"EQ", "GT", "LT", "GE", "LE", "NE"};
  // The length test comes first so that both characters exist and longer text such as "EQX" is
  // refused. Case is then folded, so "ge" matches "GE".
  if (std::strlen(argument) != 2) return false;
  const char op[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0]))),
                      static_cast<char>(std::toupper(static_cast<unsigned char>(argument[1]))),
                      '\0'};
  for (const char* candidate : kOperators) {
    if (std::strcmp(op, candidate) == 0) return true;
  }
  return false;
}

void checkNothing(Arguments, FindingSink) {}

void checkWaitFor(Arguments a, FindingSink report) {
  checkTruncated(a[0], 3, report);
  checkString(a[1], report);
  if (a[2][0] != '\0') {
    checkString(a[2], report);
  } else {
    checkDigits(a[0], report);
  }
}

void checkFirstString(Arguments a, FindingSink report) { checkString(a[0], report); }

void checkIfScan(Arguments a, FindingSink report) {
  checkVariable(a[0], report);
  checkStrings(a[1], a[2], report);
}

void checkSendBreak(Arguments a, FindingSink report) {
  checkTruncated(a[0], 4, report);
  checkDigits(a[0], report);
}

void checkSetFlag(Arguments a, FindingSink report) {
  checkTruncated(a[1], 4, report);
  checkFlag(a[0], report);
}

void checkFirstFlag(Arguments a, FindingSink report) { checkFlag(a[0], report); }

// The length finding is independent of the chain below, which reports at most one problem:
// operator first, then flag, then string. A bad operator therefore hides a bad flag.
void checkIfFlag(Arguments a, FindingSink report) {
  checkTruncated(a[2], 4, report);
  if (!validOperator(a[1])) {
    report(kInvalidOperator);
  } else if (scriptFlagIndex(a[0]) < 0) {
    report(kFlagRange);
  } else {
    checkString(a[3], report);
  }
}

// The file name is tested before the protocol, so when both are bad only the name is reported.
void checkSendFile(Arguments a, FindingSink report) {
  if (!isScriptStringForm(a[1])) {
    report(kNeedsFileName);
  } else if (scriptProtocolNumber(a[0]) < 0) {
    report(kInvalidProtocol);
  }
}

void checkRecvFile(Arguments a, FindingSink report) {
  // The protocol has to be resolved first, because its number decides whether a file name is
  // required at all.
  const int protocol = scriptProtocolNumber(a[0]);
  if (protocol < 0) {
    report(kInvalidProtocol);
  } else if (scriptProtocolNeedsFileName(protocol) && !isScriptStringForm(a[1])) {
    report(kNeedsFileName);
  }
}

void checkAlarm(Arguments a, FindingSink report) { checkTruncated(a[0], 4, report); }

void checkPause(Arguments a, FindingSink report) { checkTruncated(a[0], 3, report); }

void checkSetStr(Arguments a, FindingSink report) {
  if (!isScriptStringForm(a[1])) {
    report(kBadString);
  } else {
    checkVariable(a[0], report);
  }
}

// The first two strings share one finding and the third has its own, so this reports kBadString at
// most twice.
void checkCompStr(Arguments a, FindingSink report) {
  checkStrings(a[0], a[1], report);
  checkString(a[2], report);
}

void checkIf(Arguments a, FindingSink report) { checkStrings(a[0], a[1], report); }

void checkPortGet(Arguments a, FindingSink report) {
  checkTruncated(a[1], 2, report);
  checkTruncated(a[2], 3, report);
  checkVariable(a[0], report);
}

// Indexed by the keyword table's order.
constexpr Check kChecks[kScriptCommandCount] = {
    checkWaitFor,      // WAITFOR
    checkFirstString,  // XMIT
    checkIfScan,       // IFSCAN
    checkFirstString,  // GOTO
    checkSendBreak,    // SNDBREAK
    checkSetFlag,      // SETFLAG
    checkFirstFlag,    // INCFLAG
    checkFirstFlag,    // DECFLAG
    checkIfFlag,       // IFFLAG
    checkNothing,      // SENDNAME
    checkNothing,      // SENDPASS
    checkSendFile,     // SENDFILE
    checkRecvFile,     // RECVFILE
    checkAlarm,        // ALARM
    checkPause,        // PAUSE
    checkNothing,      // HANGUP
    checkFirstString,  // IGNORECD
    checkSetStr,       // SETSTR
    checkFirstString,  // GOSUB
    checkNothing,      // RETURN
    checkNothing,      // EXIT
    checkNothing,      // QUIT
    checkCompStr,      // COMPSTR
    checkFirstString,  // LOCLECHO
    checkIf,           // IF
    checkPortGet,      // PORTGET
};

}  // namespace

void checkScriptArguments(int command, const ScriptStatement& statement, FindingSink report) {
  // A number outside the table, including a negative one, is ignored without a finding.
  if (command < 0 || command >= kScriptCommandCount) return;
  kChecks[command](statement.arguments, report);
}
