// Runs a command with the hooks removed and the screen, drive and directory kept.
#include "services/dos_command.h"

#include <string>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "services/hooks.h"
#include "ui/window.h"

// Wraps an outside program so that its caller's surroundings survive it. The drive and directory
// are noted first, a full-screen window covers the screen, the hooks come off around run, and
// everything is then put back. runDosCommand supplies the notice and a callback that receives the
// command line through data.
int runOutsideProgram(uint8_t attribute, const char* notice, int (*run)(void*), void* data) {
  int drive = pc::dos::currentDrive();
  std::string directory = pc::dos::currentDirectory();
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 7, .backColor = 0, .foreColor = 7});
  if (attribute != 0) setTextAttribute(attribute);
  if (notice && *notice) writeString(notice);
  cursorNormal();
  // The earlier count tells whether the hook was on, so a hook that was off beforehand is not
  // switched on afterwards.
  bool criticalHooked = setCriticalErrorHook(false) > 0;
  bool keyboardHooked = setKeyboardHooks(false) > 0;
  int status = run(data);
  closeWindow();
  pc::dos::setCurrentDrive(drive);
  pc::dos::changeDirectory(directory);
  if (keyboardHooked) setKeyboardHooks(true);
  if (criticalHooked) setCriticalErrorHook(true);
  return status;
}

int runDosCommand(const char* programName, const char* command, uint8_t attribute) {
  std::string notice;
  if (!command || !*command) notice = std::string("\r\n\r\nType EXIT to return to ") + programName;
  // A null command becomes an empty one, so both start the interactive shell and the callback gets
  // a real string.
  const char* line = command ? command : "";
  return runOutsideProgram(attribute, notice.c_str(),
                           [](void* data) { return pc::dos::runCommand(static_cast<const char*>(data)); },
                           const_cast<char*>(line));
}
