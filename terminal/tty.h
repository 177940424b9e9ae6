// The TTY emulation: every received byte is written as it comes, and an extended key
// sends its scan code.
#pragma once
#include <cstdint>

void ttyReceive(uint8_t byte);
void ttyKey(uint8_t scanCode);
