#include "shell/alt_command.h"

#include "shell/commands.h"

namespace {

void swallowKey() {}

struct AltCommandEntry {
  uint8_t scanCode;
  void (*run)();
};

// Scan code -> command. Alt-G, Alt-N, Alt-V, Alt-Y and Alt-Z are reserved: taken from
// the emulation but doing nothing.
constexpr AltCommandEntry kAltCommands[] = {
    {0x2D, exitCommand},  // Alt-X
    {0x22, swallowKey},   // Alt-G
    {0x31, swallowKey},   // Alt-N
    {0x2F, swallowKey},   // Alt-V
    {0x15, swallowKey},   // Alt-Y
    {0x2C, swallowKey},   // Alt-Z
};

}  // namespace

bool altCommand(uint8_t scanCode) {
  for (const AltCommandEntry& entry : kAltCommands) {
    if (entry.scanCode != scanCode) continue;
    entry.run();
    return true;
  }
  return false;
}
