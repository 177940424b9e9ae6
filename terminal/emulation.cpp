/*
 * Routes received bytes, keys and the program's own output to the emulation chosen by terminal
 * type. Types 0 to 4 need no extra step when the program writes or clears the screen, but type 5
 * keeps a screen of its own and must be told of both. The type comes with each call, so nothing is
 * remembered here between calls.
 */
#include "terminal/emulation.h"

#include "terminal/ansi.h"
#include "terminal/keymaps.h"
#include "terminal/tty.h"
#include "terminal/unix_host.h"
#include "terminal/vt.h"
#include "ui/window.h"

uint8_t emulationReceive(int terminalType, uint8_t byte) {
  switch (terminalType) {
    case 0: ttyReceive(byte); return byte;
    case 1: return ansiReceive(byte);
    case 2: return vtReceive(byte, kVt52Mode);
    case 3:
    // Types 3 and 4 differ only in their keys, which emulationKey sends to separate maps.
    case 4: return vtReceive(byte, kVt100Mode);
    case kUnixHostType: return unixHostReceive(byte);
    default: return 0;
  }
}

// The caller provides room for count bytes in passed. A 0 there marks a consumed byte, so the
// positions stay in step with the input.
void emulationReceiveRun(int terminalType, const uint8_t* bytes, size_t count, uint8_t* passed) {
  if (terminalType == kUnixHostType) {
    unixHostReceiveRun(bytes, count, passed);
    return;
  }
  for (size_t i = 0; i < count; ++i) passed[i] = emulationReceive(terminalType, bytes[i]);
}

void emulationKey(int terminalType, uint8_t scanCode) {
  switch (terminalType) {
    case 0: ttyKey(scanCode); break;
    case 1: ansiKey(scanCode); break;
    case 2: vtKey(scanCode, kVt52Mode); break;
    case 3: vtKey(scanCode, kVt100Mode); break;
    case 4: type4Key(scanCode); break;
    case kUnixHostType: unixHostKey(scanCode); break;
    default: break;
  }
}

void emulationShow(int terminalType, char ch) {
  if (terminalType == kUnixHostType) unixHostShow(ch);
  else biosPutChar(ch);
}

// Type 5's own parser is bypassed here, so its escape sequences are not interpreted during a chat.
uint8_t chatReceive(int terminalType, uint8_t byte) {
  if (terminalType != kUnixHostType) return emulationReceive(terminalType, byte);
  ttyReceive(byte);
  return byte;
}

void emulationScreenCleared(int terminalType) {
  if (terminalType == kUnixHostType) clearUnixHostScreen();
}

const char* emulationTerminalName(int terminalType) {
  switch (terminalType) {
    case 0: return "DUMB";
    case 1: return "ANSI";
    case 2: return "VT52";
    case 3:
    case 4: return "VT100";
    // The terminfo entry that describes what type 5 shows: xterm keys and sequences,
    // sixteen colours, bold as bright.
    case kUnixHostType: return "XTERM-16COLOR";
    default: return "UNKNOWN";
  }
}

// Resets them all whichever type is active, so a half-received sequence cannot survive in a parser
// that is selected later.
void resetEmulations() {
  resetAnsiState();
  resetVtState();
  resetUnixHost();
}
