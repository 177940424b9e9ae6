// The terminal session loop: received bytes through the active entry's translations,
// the capture, the emulation, the scrollback, the script and the Zmodem detector; the
// idle work; typed keys to the line.
#pragma once
#include <cstdint>

// Runs until quitRequested is set.
void terminalLoop();

// One pass's parts, in the loop's order.
void receiveByte(uint8_t byte);
void idleWork();
void keyboardStep();   // reads and handles one waiting key
// A received XOFF: "XOFF Received" for 300 ms when XON/XOFF is on, and in every case the
// remote's hold cleared, so the terminal never stays stopped. The XOFFs of a burst
// (ui/burst.h) show one notice.
void xoffNotice();
void resetXoffNotice();  // forgets the running burst (tests)

// The characters the emulation passed on, newest last (18 after the first entry);
// 20 blanks at the start of the loop and after every Zmodem transfer.
const char* receivedTail();
void resetReceivedTail();
// What a starting Zmodem sender emits: "rz" CR "**" CAN "B".
inline constexpr char kAutoDownloadPattern[] = {'r', 'z', 13, '*', '*', 0x18, 'B', 0};

// The last 12 typed keys with codes 33..126, for the transfer prompts' name guess.
extern char guessedFileName[14];
void resetGuessedFileName();
