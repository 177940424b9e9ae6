#include "shell/session_state.h"

#include <cstdio>

#include "services/strings.h"

namespace {

char g_programDir[kTextBufferSize] = "";
uint8_t g_localEchoOn = 0;
uint8_t g_quitRequested = 0;
uint16_t g_timedEventWaiting = 0;
uint8_t g_startAttribute = 0x07;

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

void resetSessionState() {
  g_programDir[0] = 0;
  g_localEchoOn = 0;
  g_quitRequested = 0;
  g_timedEventWaiting = 0;
  g_startAttribute = 0x07;
}
