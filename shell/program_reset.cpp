/*
 * Puts the program's modules back by calling their own resets one after another. resetXoffNotice
 * needs its own call because the XOFF burst is kept in the receive path, outside the session
 * state.
 */
#include "shell/program_reset.h"

#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "dialer/phone_directory.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "services/critical_error.h"
#include "services/sound.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "terminal/emulation.h"
#include "transfer/dispatcher.h"

void resetProgramState() {
  resetUartDriver();
  releasePhoneDirectory();
  resetSessionState();
  resetXoffNotice();
  resetBell();
  resetEmulations();
  clearCriticalError();
  initScriptState();
  resetSessionCapture();
  resetScrollback();
  clearTransferCalls();
}
