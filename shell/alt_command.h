// The dispatcher of the extended keys the terminal knows as commands.
#pragma once
#include <cstdint>

// True when the key was a command (also the reserved keys that do nothing); false
// leaves it to the emulation's key map. The command runs to completion inside the call.
bool altCommand(uint8_t scanCode);
