// The per-command argument checks of the script checker, in the command table's order.
#pragma once
#include "common/script_reader.h"

using FindingSink = void (*)(const char* message);

// Runs the checks of command `command` (an index into the keyword table) on the
// statement's arguments, passing each finding's message to `report`.
void checkScriptArguments(int command, const ScriptStatement& statement, FindingSink report);
