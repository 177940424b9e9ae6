// Commands that put something on the line: a break, the sign-on name, the password and
// the tag line.
#include "common/config_record.h"
#include "serial/line_signals.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "ui/message_box.h"

// The break lasts as long as its message is shown.
void breakCommand() {
  setBreak(true);
  showInfo("Sending BREAK Signal", 15, 1, 7, 2);
  setBreak(false);
}

void sendNameCommand() { sendModemString(activeEntry().logonName); }

void sendPasswordCommand() { sendModemString(activeEntry().password); }

void sendTagLineCommand() { sendModemString(g_config->tagLine); }
