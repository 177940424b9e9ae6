// The extended-key maps of the ANSI, VT-52 / VT-100 and type 4 emulations: a scan code
// becomes the bytes sent to the remote; keys a map does not know send nothing.
#pragma once
#include <cstdint>

void ansiKey(uint8_t scanCode);
void vtKey(uint8_t scanCode, int mode);   // mode 0 VT-52, 1 VT-100
void type4Key(uint8_t scanCode);
