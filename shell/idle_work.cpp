// What the terminal does while the line is quiet: the script's clock, a dial request,
// the end of a timed event, the dial screen after a call.
#include "common/config_record.h"
#include "dialer/dial_screen.h"
#include "dialer/dialer.h"
#include "dialer/phone_directory.h"
#include "script/script_state.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

void eventCompleted() {
  openWindow(1, 1, 80, 25, {.frameStyle = 0, .frameColor = 0, .backColor = 0, .foreColor = 0});
  while (showFloatingNotice("Event Completed", 2) == 0) {
  }
  setTimedEventWaiting(0);
  closeWindow();
}

}  // namespace

void idleWork() {
  ConfigRecord& config = *g_config;
  uint8_t localEcho = localEchoOn();   // a connection sets it from the entry
  scriptHook(0, config, phoneDirectory().activeEntry);
  if (phoneDirectory().dialRequest && !scriptRunning() && !carrierDetect()) {
    dialFromDirectory(config, localEcho);
    setLocalEchoOn(localEcho);
  } else if (timedEventWaiting() && !scriptRunning() && !carrierDetect()) {
    eventCompleted();
  } else if (config.dialScreenAfterCalls && !carrierDetect() && phoneDirectory().dialScreenPending) {
    phoneDirectory().dialScreenPending = 0;
    showDialScreen(config, localEcho);
    setLocalEchoOn(localEcho);
    if (portOpen()) readPortParameters(currentPort());
  }
}
