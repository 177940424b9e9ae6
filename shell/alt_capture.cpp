// Alt-S: the session capture, offering the configured file name first.
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "shell/commands.h"

void captureKeyCommand() { captureCommand(g_config->sessionCapturePath); }
