// Hanging up with the user's consent and telling how it went; Alt-H with the configured
// strings and method.
#include "common/config_record.h"
#include "serial/line_signals.h"
#include "shell/commands.h"
#include "ui/message_box.h"
#include "ui/window.h"

int hangUpCommand(const char* hangUpString, const char* attentionString, bool useDtr) {
  if (askYesNo("Hang Up Modem?", true, 14) != 1) return 0;
  openMessage("Hanging up phone line...", 14, 1, 7, 2);
  cursorHide();
  hangUp(hangUpString, attentionString, useDtr);
  closeWindow();
  cursorNormal();
  if (!carrierDetect()) {
    showInfo("Modem has released line", 2, 1, 7, 2);
    return 1;
  }
  showError("Having trouble hanging up!");
  return 0;
}

void hangUpKeyCommand() {
  const ConfigRecord& config = *g_config;
  hangUpCommand(config.modemHangUpString, config.modemAttentionString, config.dtrHangUp != 0);
}
