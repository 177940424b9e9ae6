// The terminal session loop: received bytes through the active entry's translations,
// the capture, the emulation, the scrollback, the script and the Zmodem detector; the
// idle work; typed keys to the line.
#pragma once
#include <cstdint>

#include "shell/session_state.h"

// Runs until quitRequested is set.
void terminalLoop();

// One pass's parts, in the loop's order.
void receiveByte(uint8_t byte);
void idleWork();
void keyboardStep();   // reads and handles one waiting key
// A received XOFF: "XOFF Received" for 300 ms when XON/XOFF is on, and in every case the
// remote's hold cleared, so the terminal never stays stopped. The XOFFs of a burst
// (services/burst.h) show one notice.
void xoffNotice();
void resetXoffNotice();  // forgets the running burst (tests)

// receivedTail() and guessedFileName(), which the loop keeps, are in the session state.

// What a starting Zmodem sender emits: "rz" CR "**" CAN "B".
inline constexpr char kAutoDownloadPattern[] = {'r', 'z', 13, '*', '*', 0x18, 'B', 0};

