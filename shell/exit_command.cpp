// Alt-X.
#include "shell/commands.h"
#include "shell/session_state.h"
#include "ui/message_box.h"

// Any answer but yes stores 0, clearing an earlier quit request.
void exitCommand() { setQuitRequested(askYesNo("Exit from Vortel?", true, 4) == 1 ? 1 : 0); }
