// Alt-J: the interpreter asks for the script's name when it is given none.
#include "script/script_state.h"
#include "shell/commands.h"

void joinScriptCommand() { startScript(""); }
