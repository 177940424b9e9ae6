// Alt-P: the port-settings dialog on the port in use, then the port reinstalled with the
// new settings if the user wants them now.
#include "common/config_record.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "shell/port_parameters.h"
#include "ui/message_box.h"

void portCommand() {
  if (portOpen()) readPortParameters(currentPort());
  if (changePortParameters(currentPort()) != 1) return;
  if (askYesNo("Use new COM port parameters?", true, 15) != 1) return;
  closePort();
  if (initializeModem(currentPort(), *g_config)) showInfo("New COM Port Installed", 15, 1, 7, 2);
  else showError("Warning!  No COM port installed now!");
}
