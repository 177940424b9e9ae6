// The bare screen's colours and output path as the configuration sets them.
#include "common/config_record.h"
#include "ui/window.h"

void applyConfiguredScreen() {
  if (!g_config) return;
  startScreen(g_config->backgroundColor, g_config->textColor, g_config->directVideo != 0);
}
