// Bringing the port and the modem up with the user's configuration.
#include "common/config_record.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "ui/message_box.h"
#include "ui/window.h"

int initializeModem(PortSettings& settings, const ConfigRecord& config) {
  openMessage("Initializing Modem, Please wait...", 15, 1, 7, 2);
  cursorHide();
  // The cards sit where the configuration says, so the driver finds the UART it is told
  // of, or none at an address no card can take.
  for (int i = 0; i < 8; ++i) {
    portAddresses[i] = config.comPorts[i].baseAddress;
    portIrqs[i] = static_cast<uint8_t>(config.comPorts[i].irq & 0xFF);
    pc::placeComPort(i, portAddresses[i], portIrqs[i]);
  }
  int result = openPort(settings);
  if (result != 0) {
    showError("COM port installation error!");
    if (result == 4) fatalOutOfMemory();
    closeWindow();
    return 0;
  }
  setDtr(true);
  pc::delayMs(100);
  setRts(true);
  pc::delayMs(100);
  setPortParameters(settings);
  purgeTransmit();

  xonXoffEnabled = config.xonXoffFlowControl;
  ctsRtsEnabled = config.ctsRtsFlowControl;
  dsrDtrEnabled = config.dsrDtrFlowControl;
  if (!dsrOn()) {
    dsrDtrEnabled = 0;
    showError("DSR line low, disabling DSR/DTR handshaking");
  }
  if (!ctsOn()) {
    ctsRtsEnabled = 0;
    showError("CTS line low, disabling CTS/RTS handshaking");
  }

  bool send = true;
  if (carrierDetect()) send = askYesNo("Carrier detected. Send modem initialization string?", true, 15) == 1;
  if (send) {
    openMessage("Sending modem initialization string", 15, 1, 7, 2);
    sendModemString(config.modemInitString);
    pc::delayMs(1000);
    closeWindow();
    if (receiveEmpty()) showErrorAck("Modem not responding, check COM Port settings");
  }
  purgeTransmit();
  closeWindow();
  return 1;
}
