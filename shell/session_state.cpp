/*
 * Holds the state the shell's commands, idle work and byte paths share, reached through plain
 * getters and setters. Two rolling texts sit beside the flags: received characters, searched for
 * the Zmodem start, and typed ones, kept as a possible file name.
 */
#include "shell/session_state.h"

#include <cstdio>
#include <cstring>

#include "services/strings.h"
#include "shell/rolling_text.h"

namespace {

char g_programDir[kTextBufferSize] = "";
uint8_t g_localEchoOn = 0;
uint8_t g_quitRequested = 0;
uint16_t g_timedEventWaiting = 0;
uint8_t g_startAttribute = 0x07;
constexpr int kTailSize = 20;
// rollIn writes the new character at index 18 and a NUL at 19, then shifts left, leaving 18
// characters; passOn relies on that number when it skips older ones.
static_assert(kReceivedTailKept == kTailSize - 2);
char g_tail[kTailSize + 1];
constexpr int kGuessSize = 13;
char g_guessedFileName[kGuessSize + 1];

}  // namespace

const char* programDir() { return g_programDir; }
void setProgramDir(const char* directory) {
  std::snprintf(g_programDir, sizeof g_programDir, "%s", directory);
}
uint8_t localEchoOn() { return g_localEchoOn; }
void setLocalEchoOn(uint8_t on) { g_localEchoOn = on; }
uint8_t quitRequested() { return g_quitRequested; }
void setQuitRequested(uint8_t quit) { g_quitRequested = quit; }
uint16_t timedEventWaiting() { return g_timedEventWaiting; }
void setTimedEventWaiting(uint16_t waiting) { g_timedEventWaiting = waiting; }
uint8_t startAttribute() { return g_startAttribute; }
void setStartAttribute(uint8_t attribute) { g_startAttribute = attribute; }

const char* receivedTail() { return g_tail; }
void addToReceivedTail(char ch) { rollIn(g_tail, kReceivedTailKept, ch); }
void resetReceivedTail() {
  // Blanks, not NULs: new characters enter at the end, and a NUL before them would hide them from
  // strstr.
  std::memset(g_tail, ' ', kTailSize);
  g_tail[kTailSize] = 0;
}

const char* guessedFileName() { return g_guessedFileName; }
// Keeps the last 12 characters, the length of a full 8.3 name such as ABCDEFGH.TXT.
void addToGuessedFileName(char ch) { rollIn(g_guessedFileName, kGuessSize - 1, ch); }
void setGuessedFileName(const char* name) {
  std::snprintf(g_guessedFileName, sizeof g_guessedFileName, "%s", name);
}
void resetGuessedFileName() {
  std::memset(g_guessedFileName, ' ', kGuessSize);
  g_guessedFileName[kGuessSize] = 0;
}

void resetSessionState() {
  g_programDir[0] = 0;
  g_localEchoOn = 0;
  g_quitRequested = 0;
  g_timedEventWaiting = 0;
  // Repeats the initialiser above; a new default has to be changed in both places.
  g_startAttribute = 0x07;
  resetReceivedTail();
  resetGuessedFileName();
}
