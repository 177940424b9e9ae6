// Alt-U: the setup editor on the configuration, saving beside the program.
#include "common/config_record.h"
#include "config/setup_screens.h"
#include "shell/alt_commands.h"
#include "shell/session_state.h"

void setupCommand() { updateConfiguration(*g_config, programDir); }
