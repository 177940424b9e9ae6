#include "dialer/dial_commands.h"

#include "common/config_record.h"
#include "dialer/dial_screen.h"
#include "dialer/dialer.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"

void dialScreenCommand() {
  showDialScreen(*g_config, localEchoOn);
  if (portOpen()) readPortParameters(currentPort);
}

void manualDialCommand() { manualDial(*g_config, 0); }

void quickRedialCommand() { quickRedial(*g_config, localEchoOn); }
