// A typed key: extended keys to the Alt-key commands or the emulation's key map, others
// through the active entry's keyboard translations to the line.
#include "dialer/phone_directory.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/command_table.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "terminal/emulation.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/window.h"

void keyboardStep() {
  const PhoneEntry& entry = phoneDirectory().activeEntry;
  int key = getKey();
  if (key == 0) {
    auto scan = static_cast<uint8_t>(getKey());
    if (!altCommand(scan)) emulationKey(entry.terminalType, scan);
    return;
  }
  auto k = static_cast<uint8_t>(key);
  if (k > 32 && k < 127) addToGuessedFileName(static_cast<char>(k));
  if (entry.stripHighBits) k &= 0x7F;
  if (k == 8 && !entry.backspaceSendsBs) k = 127;
  if (k == 27 && scriptRunning() && askYesNo("Quit Script?", false, 15) == 1) {
    closeScript(true);
    return;
  }
  sendByte(k);
  if (localEchoOn()) biosPutChar(static_cast<char>(k));
}
