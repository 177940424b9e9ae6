// Alt-U: the setup editor on the configuration, saving beside the program.
#include "common/config_record.h"
#include "config/setup_screens.h"
#include "shell/alt_commands.h"
#include "shell/port_parameters.h"
#include "shell/session_state.h"

void setupCommand() {
  static const PortDialog kPortDialog = {changePortParameters, writePortSettings};
  updateConfiguration(*g_config, programDir, kPortDialog);
}
