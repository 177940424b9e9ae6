// The command handlers, in the keyword table's order. Each reads the current statement
// from the interpreter state and returns 1 finished, 0 still working (call again on the
// next hook call) or -1 failed.
#pragma once
#include "common/script_keywords.h"

using ScriptHandler = int (*)();

extern const ScriptHandler g_scriptHandlers[kScriptCommandCount];

namespace scriptcmd {
// Text on the line (commands_text.cpp).
int waitFor();
int xmit();
int sendName();
int sendPass();
int portGet();
// Jumps and the end of the script (commands_flow.cpp).
int ifScan();
int goTo();
int ifFlag();
int goSub();
int doReturn();
int exit();
int quit();
int compStr();
int ifCondition();
// Flags, strings and switches (commands_values.cpp).
int setFlag();
int incFlag();
int decFlag();
int ignoreCd();
int setStr();
int loclEcho();
// The line, the speaker and transfers (commands_line.cpp).
int sendBreak();
int sendFile();
int recvFile();
int alarm();
int pause();
int hangUp();
}  // namespace scriptcmd
