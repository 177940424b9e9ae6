// The emulations by terminal type, for the terminal loop's dispatch:
// 0 TTY, 1 ANSI, 2 VT-52, 3 VT-100, 4 (receives as VT-100, its own key map).
#pragma once
#include <cstdint>

constexpr int kTerminalTypeCount = 5;

// The received byte through the type's parser: the character to pass on, 0 when it was
// consumed. TTY passes every byte on; an unknown type shows and passes nothing.
uint8_t emulationReceive(int terminalType, uint8_t byte);
// An extended key (scan code) through the type's key map; an unknown type sends nothing.
void emulationKey(int terminalType, uint8_t scanCode);

// The name a host knows the type's terminal by (as telnet's terminal type): TTY is
// "DUMB", type 4 receives as a VT-100 and says so.
const char* emulationTerminalName(int terminalType);

// Every emulation back to its start-of-run state.
void resetEmulations();
