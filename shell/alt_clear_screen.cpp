// Alt-C: the bare terminal screen cleared in the configured colours.
#include "common/config_record.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "terminal/emulation.h"
#include "ui/window.h"

void clearScreenCommand() {
  cursorNormal();
  // makeAttr keeps the background to colours 0..7, so the blink bit stays off.
  setTextAttribute(makeAttr(g_config->textColor, g_config->backgroundColor));
  clearWindow();
  gotoXY(1, 1);
  emulationScreenCleared(activeEntry().terminalType);
}
