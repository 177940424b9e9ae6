#include "terminal/emulation.h"

#include "terminal/ansi.h"
#include "terminal/keymaps.h"
#include "terminal/tty.h"
#include "terminal/vt.h"

uint8_t emulationReceive(int terminalType, uint8_t byte) {
  switch (terminalType) {
    case 0: ttyReceive(byte); return byte;
    case 1: return ansiReceive(byte);
    case 2: return vtReceive(byte, kVt52Mode);
    case 3:
    case 4: return vtReceive(byte, kVt100Mode);
    default: return 0;
  }
}

void emulationKey(int terminalType, uint8_t scanCode) {
  switch (terminalType) {
    case 0: ttyKey(scanCode); break;
    case 1: ansiKey(scanCode); break;
    case 2: vtKey(scanCode, kVt52Mode); break;
    case 3: vtKey(scanCode, kVt100Mode); break;
    case 4: type4Key(scanCode); break;
    default: break;
  }
}

const char* emulationTerminalName(int terminalType) {
  switch (terminalType) {
    case 0: return "DUMB";
    case 1: return "ANSI";
    case 2: return "VT52";
    case 3:
    case 4: return "VT100";
    default: return "UNKNOWN";
  }
}

void resetEmulations() {
  resetAnsiState();
  resetVtState();
}
