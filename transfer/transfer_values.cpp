/*
 * Holds the values shared by the protocols in plain variables, one set for the whole program.
 */
#include "transfer/transfer_values.h"

namespace {
uint32_t g_lineSpeed = 0;
uint16_t g_lastSent = 0;
// Starts true so that the very first nextMatchingFile opens a search.
bool g_restart = true;
}  // namespace

uint32_t currentLineSpeed() { return g_lineSpeed; }
void setCurrentLineSpeed(uint32_t bitsPerSecond) { g_lineSpeed = bitsPerSecond; }
uint16_t lastSentByte() { return g_lastSent; }
void setLastSentByte(uint16_t byte) { g_lastSent = byte; }
bool wildcardRestart() { return g_restart; }
void setWildcardRestart(bool restart) { g_restart = restart; }

void resetTransferValues() {
  g_lineSpeed = 0;
  g_lastSent = 0;
  g_restart = true;
}
