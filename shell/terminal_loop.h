// The terminal session loop: received bytes through the active entry's translations,
// the capture, the emulation, the scrollback, the script and the Zmodem detector; the
// idle work; typed keys to the line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/session_state.h"

// Runs until quitRequested is set.
void terminalLoop();

// One pass's parts, in the loop's order.
void receiveByte(uint8_t byte);
// Received bytes as a run, each as receiveByte takes it and the capture, the scrollback,
// the script and the Zmodem detector see them the same, byte by byte and in order; the
// emulation may draw them together, and the screen shows them all when it returns.
void receiveRun(const uint8_t* bytes, size_t count);
// The most the terminal loop reads from the driver's ring for one run.
inline constexpr size_t kReceivedRunLength = 512;
// Where a run read from the driver must end: after every byte while a script runs (its
// statements act between received bytes and may read the line themselves), and after a
// byte that may end a Zmodem start, so the download finds what follows in the ring.
// Looked at once for each run.
struct ReceivedRunEnd {
  bool everyByte = false;
  int byte = -1;  // the byte (high bit aside) that ends a run, -1 for none
};
ReceivedRunEnd receivedRunEnd();
inline bool endsReceivedRun(const ReceivedRunEnd& end, uint8_t byte) {
  return end.everyByte || (byte & 0x7F) == end.byte;
}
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

