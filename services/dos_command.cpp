// Runs a command with the hooks removed and the screen, drive and directory kept.
#include "services/dos_command.h"

#include <string>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "services/hooks.h"
#include "ui/window.h"

int runDosCommand(const char* programName, const char* command, uint8_t attribute) {
  int drive = pc::dos::currentDrive();
  std::string directory = pc::dos::currentDirectory();
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  if (attribute != 0) setTextAttribute(attribute);
  if (!command || !*command) {
    writeString("\r\n\r\nType EXIT to return to ");
    writeString(programName);
  }
  cursorNormal();
  bool criticalHooked = setCriticalErrorHook(false) > 0;
  bool keyboardHooked = setKeyboardHooks(false) > 0;
  int status = pc::dos::runCommand(command ? command : "");
  closeWindow();
  pc::dos::setCurrentDrive(drive);
  pc::dos::changeDirectory(directory);
  if (keyboardHooked) setKeyboardHooks(true);
  if (criticalHooked) setCriticalErrorHook(true);
  return status;
}
