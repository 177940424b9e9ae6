// The script language's command table: names and required-argument counts, in search
// order. The interpreter pairs each entry with its handler by index; the checker pairs
// it with its argument checks.
#pragma once
#include <cstddef>

struct ScriptKeyword {
  const char* name;              // up to 8 characters, upper case
  int requiredArguments;
};

enum ScriptCommandIndex : int {
  kScriptWaitFor, kScriptXmit, kScriptIfScan, kScriptGoto, kScriptSendBreak,
  kScriptSetFlag, kScriptIncFlag, kScriptDecFlag, kScriptIfFlag, kScriptSendName,
  kScriptSendPass, kScriptSendFile, kScriptRecvFile, kScriptAlarm, kScriptPause,
  kScriptHangUp, kScriptIgnoreCd, kScriptSetStr, kScriptGoSub, kScriptReturn,
  kScriptExit, kScriptQuit, kScriptCompStr, kScriptLoclEcho, kScriptIf, kScriptPortGet,
  kScriptCommandCount
};

extern const ScriptKeyword g_scriptKeywords[kScriptCommandCount];

// Index of the command called `name` (any letter case), -1 when there is none.
int findScriptKeyword(const char* name);

// Whether two texts are equal without regard to letter case (labels, operators,
// conditions and compared strings match this way too).
bool sameTextIgnoringCase(const char* a, const char* b);
