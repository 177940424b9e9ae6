// Values every protocol of one transfer shares; runTransfer sets them up afresh.
#pragma once
#include <cstdint>

// Line speed in bits per second from the port's baud index; the time estimate may
// replace it by 11000 for the rest of the transfer.
uint32_t currentLineSpeed();
void setCurrentLineSpeed(uint32_t bitsPerSecond);

// The last byte the current protocol sent (Zmodem escaping, ASCII pacing).
uint16_t lastSentByte();
void setLastSentByte(uint16_t byte);

// Makes the next nextMatchingFile start a new directory search.
bool wildcardRestart();
void setWildcardRestart(bool restart);

// Speed 0, last byte 0, restart set: the state before any transfer (tests).
void resetTransferValues();
