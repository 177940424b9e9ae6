// Alt-H: hanging up with the configured strings and method.
#include "common/config_record.h"
#include "shell/alt_commands.h"
#include "shell/commands.h"

void hangUpKeyCommand() {
  const ConfigRecord& config = *g_config;
  hangUpCommand(config.modemHangUpString, config.modemAttentionString, config.dtrHangUp != 0);
}
