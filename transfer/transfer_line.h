// The line as the protocols use it: sending a run of bytes, the cancel sequence for the
// remote, and the test for the local reasons to stop (too many errors, lost carrier, Esc).
#pragma once
#include <cstddef>
#include <cstdint>

// Queues the bytes in the transmit ring (pumping whenever it is full) and pumps them out;
// lastSentByte follows the last one.
void sendTransferBytes(const uint8_t* bytes, size_t count);

// 8 CAN and 8 backspaces, then waits until they are out and discards what was received.
void sendCancelSequence();

// True when the transfer must stop: count above limit sets status -20, lost carrier -13,
// Esc -19. Any other waiting key is read and thrown away.
bool checkTransferAbort(int count, int limit, int& status);
