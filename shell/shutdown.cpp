#include "shell/shutdown.h"

#include <cstdlib>

#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/program_exit.h"
#include "script/script_state.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "services/critical_error.h"
#include "services/hooks.h"
#include "ui/window.h"

namespace {

bool g_registered = false;
bool g_exitHandled = false;

void atExit() { exitHandler(); }

}  // namespace

int shutDown() {
  ConfigRecord& config = *g_config;
  if (carrierDetect())
    hangUpCommand(config.modemHangUpString, config.modemAttentionString, config.dtrHangUp != 0);
  saveBeforeExit();
  while (closeWindow()) {
  }
  releasePhoneDirectory();
  closeScript(true);
  captureShutdown();
  delete g_config;
  g_config = nullptr;
  closePort();
  return 0;
}

void saveBeforeExit() {
  if (g_config && phoneDirectory().changed) savePhoneFile(g_config->phoneFilePath);
  // What the capture holds has been on the screen: it goes to the file now (a failure is
  // shown); the file itself is closed by the shutdown, or by the runtime after a signal.
  captureFlush();
}

void registerExitHandler() {
  g_exitHandled = false;
  if (g_registered) return;
  g_registered = true;
  std::atexit(atExit);
}

void exitHandler() {
  if (g_exitHandled) return;
  g_exitHandled = true;
  // A closed terminal window (SIGHUP), a kill or Ctrl-C from outside: keep the work.
  if (pc::runEndedByHost()) saveBeforeExit();
  // Files still open (a fatal stop inside a command) are closed by the runtime at exit.
  shutdownPort();
  if (keyboardHookCount() > 0) setKeyboardHooks(false);
  if (criticalErrorHookCount() > 0) setCriticalErrorHook(false);
  setWindowBounds(1, 1, 80, 25);
  setTextAttribute(startAttribute());
  clearWindow();
  writeString("\r\nThank you for using Vortel!\r\n");
  writeString(kVersionLine);
  writeString("\r\n");
  cursorNormal();
  pc::programExit();
}
