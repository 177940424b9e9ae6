#include "shell/session_state.h"

char programDir[kTextBufferSize] = "";
uint8_t localEchoOn = 0;
uint8_t quitRequested = 0;
uint16_t timedEventWaiting = 0;
uint8_t startAttribute = 0x07;
DirectoryEntry& activeEntry = phoneDirectory.activeEntry;
