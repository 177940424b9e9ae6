// Commands that set flags, string variables and the script's switches.
#include <cstdio>

#include "common/script_arguments.h"
#include "script/interpreter.h"
#include "script/script_commands.h"

namespace {

ScriptState& state() { return scriptState(); }
const char* argument(int n) { return state().statement.arguments[n]; }

// A yes/no argument: yes when its value starts with Y or y; invalid forms are no.
bool yes(const char* text) {
  char value[kScriptStringLength + 1];
  scriptStringValue(text, value);
  return value[0] == 'Y' || value[0] == 'y';
}

// Adds `step` to the flag the first argument names (signed 16 bits, wrapping).
int stepFlag(int step) {
  const int flag = scriptFlagIndex(argument(0));
  if (flag < 0) return -1;
  state().flags[flag] = static_cast<int16_t>(state().flags[flag] + step);
  return 1;
}

}  // namespace

namespace scriptcmd {

int setFlag() {
  const int flag = scriptFlagIndex(argument(0));
  if (flag < 0) return -1;
  state().flags[flag] = static_cast<int16_t>(scriptNumber(argument(1), 4));
  return 1;
}

int incFlag() { return stepFlag(1); }

int decFlag() { return stepFlag(-1); }

int ignoreCd() {
  state().ignoreCarrier = yes(argument(0));
  return 1;
}

int setStr() {
  const int variable = scriptVariableIndex(argument(0));
  char text[kScriptStringLength + 1];
  if (variable < 0 || !scriptStringValue(argument(1), text)) return -1;
  ScriptString& target = state().stringVars[variable];
  std::snprintf(target.text, sizeof target.text, "%s", text);
  target.scanPosition = 0;
  return 1;
}

int loclEcho() {
  state().localEcho = yes(argument(0));
  return 1;
}

}  // namespace scriptcmd
