// Commands that jump, call and return, and those that end the script.
#include <cstring>

#include "common/script_arguments.h"
#include "common/script_keywords.h"
#include "script/interpreter.h"
#include "script/script_commands.h"
#include "script/script_state.h"
#include "shell/session_state.h"

namespace {

ScriptState& state() { return scriptState(); }
const char* argument(int n) { return state().statement.arguments[n]; }

struct FlagOperator {
  const char* name;
  bool (*holds)(int flag, int value);
};

const FlagOperator kOperators[] = {
    {"EQ", [](int f, int v) { return f == v; }}, {"GT", [](int f, int v) { return f > v; }},
    {"LT", [](int f, int v) { return f < v; }},  {"GE", [](int f, int v) { return f >= v; }},
    {"LE", [](int f, int v) { return f <= v; }}, {"NE", [](int f, int v) { return f != v; }},
};

// In the order of ScriptCondition, since ifCondition uses the name's position as the index into
// the conditions: "CARDET" is 1, as kCarDet is.
const char* const kConditionNames[kConditionCount] = {"TRANSTAT", "CARDET", "NOCARDET",
                                                      "SUCCESS"};

}  // namespace

namespace scriptcmd {

// Arms a background scan: when the text arrives, the script goes on at the label.
int ifScan() {
  ScriptState& s = state();
  const int variable = scriptVariableIndex(argument(0));
  char text[kScriptStringLength + 1];
  char label[kScriptStringLength + 1];
  if (variable < 0 || !scriptStringValue(argument(1), text) ||
      !scriptStringValue(argument(2), label))
    return -1;
  // Looked up before anything is stored, so an unknown label leaves the variable as it was.
  const int32_t target = labelPosition(label);
  if (target < 0) return -1;
  std::memcpy(s.stringVars[variable].text, text, sizeof text);
  // Positions lie after the label's own line and so are above 0, the value that means no scan.
  s.stringVars[variable].scanPosition = target;
  return 1;
}

int goTo() { return jumpToLabelArgument(argument(0)); }

// Jumps when the comparison holds: flag value 5 with "GE" and "5" goes to the label. When it does
// not hold, the script goes on with the next line and the label is not looked up. An unknown
// operator fails.
int ifFlag() {
  const int flag = scriptFlagIndex(argument(0));
  if (flag < 0) return -1;
  for (const FlagOperator& op : kOperators) {
    if (!sameTextIgnoringCase(op.name, argument(1))) continue;
    if (!op.holds(state().flags[flag], scriptNumber(argument(2), 4))) return 1;
    return jumpToLabelArgument(argument(3));
  }
  return -1;
}

int goSub() {
  ScriptState& s = state();
  // The calling line has been read already, so this is where the line after it starts.
  const int32_t back = static_cast<int32_t>(pc::dos::tell(s.file));
  // toEnd here and in doReturn makes the list a stack, so nested calls return to the latest caller
  // first.
  toEnd(s.returnStack);
  if (!append(s.returnStack, &back)) return -1;
  return jumpToLabelArgument(argument(0));
}

int doReturn() {
  ScriptState& s = state();
  int32_t back = 0;
  toEnd(s.returnStack);
  if (!getCurrent(s.returnStack, &back)) return -1;
  removeCurrent(s.returnStack);
  return pc::dos::seek(s.file, back, 0) == 0 ? 1 : -1;
}

// Closes the file within the handler; scriptHook tests the running flag again before it does more.
int exit() {
  closeScript(true);
  return 1;
}

int quit() {
  closeScript(true);
  setQuitRequested(1);
  return 1;
}

int compStr() {
  char first[kScriptStringLength + 1];
  char second[kScriptStringLength + 1];
  scriptStringValue(argument(0), first);   // invalid forms compare as empty
  scriptStringValue(argument(1), second);
  return sameTextIgnoringCase(first, second) ? jumpToLabelArgument(argument(2)) : 1;
}

// Any nonzero condition jumps. An invalid name argument gives the empty text, which matches no
// name and fails.
int ifCondition() {
  char name[kScriptStringLength + 1];
  scriptStringValue(argument(0), name);
  for (int i = 0; i < kConditionCount; ++i) {
    if (!sameTextIgnoringCase(kConditionNames[i], name)) continue;
    return state().conditions[i] != 0 ? jumpToLabelArgument(argument(1)) : 1;
  }
  return -1;
}

}  // namespace scriptcmd
