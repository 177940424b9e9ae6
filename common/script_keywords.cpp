/*
 * Holds the command table and finds a command by scanning it without regard to letter case; the
 * row found is the command's index.
 */
#include "common/script_keywords.h"

#include <cctype>

// Rows must stay in the order of ScriptCommandIndex: IFFLAG, for one, is row 8 and kScriptIfFlag
// is 8.
const ScriptKeyword g_scriptKeywords[kScriptCommandCount] = {
    {"WAITFOR", 2},  {"XMIT", 1},     {"IFSCAN", 2},   {"GOTO", 1},     {"SNDBREAK", 0},
    {"SETFLAG", 2},  {"INCFLAG", 1},  {"DECFLAG", 1},  {"IFFLAG", 4},   {"SENDNAME", 0},
    {"SENDPASS", 0}, {"SENDFILE", 2}, {"RECVFILE", 1}, {"ALARM", 0},    {"PAUSE", 1},
    {"HANGUP", 0},   {"IGNORECD", 1}, {"SETSTR", 2},   {"GOSUB", 1},    {"RETURN", 0},
    {"EXIT", 0},     {"QUIT", 0},     {"COMPSTR", 3},  {"LOCLECHO", 0}, {"IF", 2},
    {"PORTGET", 3},
};

bool sameTextIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  }
  // At least one text has ended here, so "IF" against "IFFLAG" compares NUL with F and fails.
  return *a == *b;
}

int findScriptKeyword(const char* name) {
  for (int i = 0; i < kScriptCommandCount; ++i) {
    if (sameTextIgnoringCase(name, g_scriptKeywords[i].name)) return i;
  }
  return -1;
}
