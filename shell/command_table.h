// The command table: every extended key the terminal knows as a command, with its label
// and help text for the F1 screen and the command it runs.
#pragma once
#include <cstddef>
#include <cstdint>

struct CommandEntry {
  uint8_t scanCode;
  const char* label;             // the key's name on the help screen; nullptr: not listed
  const char* helpText;
  int hotPos;                    // the help text's highlighted letter, from 1
  int helpCol, helpRow;          // where the help screen lists it
  void (*run)();
};

// True when the key was a command (also the reserved keys that do nothing); false
// leaves it to the emulation's key map. The command runs to completion inside the call.
bool altCommand(uint8_t scanCode);

// The table, for the help screen.
const CommandEntry* commandTable();
size_t commandCount();
