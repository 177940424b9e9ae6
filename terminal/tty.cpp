/*
 * Hands bytes straight through both ways, with no state or parsing.
 */
#include "terminal/tty.h"

#include "terminal/remote_output.h"
#include "ui/window.h"

void ttyReceive(uint8_t byte) { biosPutChar(static_cast<char>(byte)); }

void ttyKey(uint8_t scanCode) { remoteSendByte(scanCode); }
