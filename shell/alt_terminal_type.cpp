// Alt-T: a new terminal emulation for the active entry, in effect from the next character.
#include "dialer/entry_choices.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "ui/window.h"

void terminalTypeCommand() {
  openWindow(24, 6, 56, 17, {.frameStyle = 1, .frameColor = 15, .backColor = 7, .foreColor = 0});
  writeAt(3, 3, 0, "Choose new Terminal Emulation");
  int chosen = chooseTerminalType(35, 10, activeEntry().terminalType);
  if (chosen >= 0) activeEntry().terminalType = static_cast<uint8_t>(chosen);
  closeWindow();
}
