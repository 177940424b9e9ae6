// Opening the COM port at start-up, with the "Modem Error" retry.
#include "common/config_record.h"
#include "serial/line_signals.h"
#include "shell/start_port.h"
#include "serial/uart_driver.h"
#include "shell/port_parameters.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

// The port number is a setting of its own; speed and framing come from the default phone entry.
void fillCurrentPort(const ConfigRecord& config) {
  const PhoneEntry& entry = config.defaultPhoneEntry;
  currentPort().portIndex = static_cast<uint8_t>(config.comPortIndex & 0xFF);
  currentPort().baudIndex = entry.baudIndex;
  currentPort().dataBits = entry.dataBits;
  currentPort().parity = entry.parityIndex;
  currentPort().stopBits = entry.stopBits;
}

// The explanation before the port-settings dialog; true when the user goes on.
bool offerAnotherPort() {
  openWindow(19, 5, 66, 23, {.frameStyle = 4, .frameColor = 4, .backColor = 7, .foreColor = 0}, "Modem Error");
  writeAt(3, 3, -1, "Hi There!  There was a problem initializing");
  writeAt(3, 4, -1, "COM Port ");
  // The index counts from 0 and the user sees it from 1, so index 0 reads "COM Port 1". The single
  // digit fills column 12, just before the full stop written at column 13.
  writeAt(12, 4, 9, formatIntRight(currentPort().portIndex + 1, 1));
  writeAt(13, 4, -1, ".  However, you can select the");
  writeAt(3, 5, -1, "correct COM Port for your system from the");
  writeAt(3, 6, -1, "menu that follows.");
  int yes = askYesNo("Continue?", true, 15);
  closeWindow();
  return yes == 1;
}

}  // namespace

// Each round tries the port as currentPort now describes it. Declining the offer or leaving the
// dialog with 0 ends the loop with the failed result; otherwise the dialog has had currentPort to
// edit and the next round tries again.
int startPort(const ConfigRecord& config) {
  fillCurrentPort(config);
  int result = 0;
  for (;;) {
    result = initializeModem(currentPort(), config);
    if (result == 1) break;
    if (!offerAnotherPort()) break;
    if (changePortParameters(currentPort()) == 0) break;
  }
  if (result == 0) {
    purgeReceive();
    purgeTransmit();
  }
  return result;
}
