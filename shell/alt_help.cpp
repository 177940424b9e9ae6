// F1: every command key of the command table with its help text, the hot letter of each
// text highlighted.
#include <cstdint>
#include <string>

#include "pc/keyboard.h"
#include "shell/command_table.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "terminal/emulation.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

constexpr int kKeyColor = 9, kHotColor = 12, kHeadingColor = 14;

}  // namespace

void helpCommand() {
  openWindow(1, 1, 80, 25, {.frameStyle = 2, .frameColor = 2, .backColor = 0, .foreColor = 7}, "Vortel Help");
  writeAt(31, 3, kHeadingColor, "Vortel Commands");
  for (size_t i = 0; i < commandCount(); ++i) {
    const CommandEntry& entry = commandTable()[i];
    if (!entry.label) continue;
    writeAt(entry.helpCol, entry.helpRow, kKeyColor, entry.label);
    writeWithHotKey(entry.helpCol + 7, entry.helpRow, entry.hotPos, kHotColor, entry.helpText);
  }
  writeCentered(22, kHeadingColor, kVersionLine);
  if (uint8_t prefix = pc::commandPrefixKey()) {
    // Where Alt does not reach the program, the terminal's command prefix stands for it.
    char name[3] = {'^', static_cast<char>('A' + prefix - 1), 0};
    std::string line = std::string("Command key ") + name + ": " + name + " then a key = Alt-key, " +
                       name + " twice = " + name;
    writeCentered(24, kKeyColor, line.c_str());
  }
  cursorHide();
  int key = getKey();
  bool extended = readExtendedKey(key) == 1;
  closeWindow();
  if (!extended) {
    flushKeyboard();
    return;
  }
  // As if the key had been pressed in the terminal.
  auto scanCode = static_cast<uint8_t>(key);
  if (!altCommand(scanCode)) emulationKey(activeEntry().terminalType, scanCode);
}
