/*
 * Runs the dialer for the terminal with the global configuration, passing local echo through a
 * variable that a connection may change and then handing its value back to the terminal.
 */
#include "dialer/dial_commands.h"

#include "common/config_record.h"
#include "dialer/dial_screen.h"
#include "dialer/dialer.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"

void dialScreenCommand() {
  uint8_t localEcho = localEchoOn();   // a connection sets it from the entry
  showDialScreen(*g_config, localEcho);
  setLocalEchoOn(localEcho);
  if (portOpen()) readPortParameters(currentPort());
}

void manualDialCommand() { manualDial(*g_config, 0); }

void quickRedialCommand() {
  uint8_t localEcho = localEchoOn();
  quickRedial(*g_config, localEcho);
  setLocalEchoOn(localEcho);
}
