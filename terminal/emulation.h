// The emulations by terminal type, for the terminal loop's dispatch:
// 0 TTY, 1 ANSI, 2 VT-52, 3 VT-100, 4 (receives as VT-100, its own key map), 5 Unix host
// (xterm on libvterm, UTF-8).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kTerminalTypeCount = 6;
constexpr int kUnixHostType = 5;

// The received byte through the type's parser: the character to pass on, 0 when it was
// consumed. TTY passes every byte on; an unknown type shows and passes nothing.
uint8_t emulationReceive(int terminalType, uint8_t byte);
// A run of received bytes, each as emulationReceive takes it (passed[i] for bytes[i]);
// the screen shows the whole run when it returns. Type 5 hands the run to libvterm in
// one piece; the others take it a byte at a time.
void emulationReceiveRun(int terminalType, const uint8_t* bytes, size_t count, uint8_t* passed);
// An extended key (scan code) through the type's key map; an unknown type sends nothing.
void emulationKey(int terminalType, uint8_t scanCode);
// A character the program itself puts on the terminal screen (local echo, the entry's
// translations): the teletype output, or for type 5 the emulation's own screen.
void emulationShow(int terminalType, char ch);
// Chat mode splits the screen in two: type 5, which owns the whole screen, shows the
// remote's bytes there as TTY does; the others receive as usual.
uint8_t chatReceive(int terminalType, uint8_t byte);
// Alt-C: the screen has been cleared; an emulation with a screen of its own clears it too.
void emulationScreenCleared(int terminalType);

// The name a host knows the type's terminal by (as telnet's terminal type): TTY is
// "DUMB", type 4 receives as a VT-100 and says so.
const char* emulationTerminalName(int terminalType);

// Every emulation back to its start-of-run state.
void resetEmulations();
