// Terminal type 5, for Unix hosts: a VT-102 with the xterm additions (TERM=xterm-16color),
// UTF-8 on receive. libvterm's state layer keeps the host's terminal state (cursor, modes,
// margins, pen); what it draws goes straight to video memory (code page 437 glyphs, PC
// attributes) and to the emulation's own copy of the 80 x 25 screen.
// Replies to the host's queries go out through the emulations' send path.
#pragma once
#include <cstddef>
#include <cstdint>

// A run of received bytes, drawn on the screen when it returns: passed[i] is the
// character to pass on for bytes[i] (text outside sequences), or 0.
void unixHostReceiveRun(const uint8_t* bytes, size_t count, uint8_t* passed);
// One received byte, as a run of one.
uint8_t unixHostReceive(uint8_t byte);
// An extended key (scan code) as the xterm key the host expects.
void unixHostKey(uint8_t scanCode);
// Text the program itself shows on the terminal screen (local echo, the entry's
// translations), through the emulation so that its screen and cursor stay the host's.
void unixHostShow(char ch);

// Alt-C: the screen erased and the cursor home; the host's modes stay.
void clearUnixHostScreen();
// Every cell of video memory drawn again from the emulation's screen.
void redrawUnixHostScreen();
// Back to a terminal that has received nothing (the next byte starts it afresh).
void resetUnixHost();
