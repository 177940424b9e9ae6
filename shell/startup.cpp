/*
 * Brings the program from a bare process to a terminal ready for its loop. The steps depend on
 * each other: the program directory locates the configuration, and the configuration supplies the
 * colours, the phone file, the default entry and the port settings. The command line comes last,
 * because a timed wait blocks and a script needs its state initialised.
 */
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/config_record.h"
#include "config/config_file.h"
#include "dialer/phone_directory.h"
#include "pc/clock.h"
#include "pc/terminal_name.h"
#include "script/script_state.h"
#include "serial/line_signals.h"
#include "shell/start_port.h"
#include "shell/command_line.h"
#include "shell/session_state.h"
#include "shell/shutdown.h"
#include "shell/splash.h"
#include "shell/terminal_loop.h"
#include "shell/timed_event.h"
#include "terminal/emulation.h"
#include "services/critical_error.h"
#include "services/hooks.h"
#include "ui/message_box.h"
#include "services/paths.h"
#include "ui/window.h"

namespace {

void readConfiguration() {
  // The non-throwing form returns null on failure, which the next line reports. The record lives
  // until shutDown deletes it.
  g_config = new (std::nothrow) ConfigRecord;
  if (!g_config) fatalOutOfMemory();
  readConfig(*g_config, programDir());
}

// The bare terminal screen in the configured colours, with the start-up text at the top;
// terminal output begins below it.
void startTerminalScreen() {
  startScreen(g_config->backgroundColor, g_config->textColor, g_config->directVideo != 0);
  gotoXY(1, 1);
  writeString(kVersionLine);
  writeString("\r\n\r\n\r\n\r\n");
  writeString("Press <F1> for Help Screen\r\n");
  writeString("Press <Alt-D> for Dial Screen\r\n\r\n");
}

void loadDirectory() {
  // Recovery must come before the load, which reads the same path.
  recoverPhoneFile(g_config->phoneFilePath);
  loadPhoneFile(g_config->phoneFilePath, g_config->defaultPhoneEntry);
  // Gives the terminal its settings before any call has been made; the terminal type, for one, is
  // read from this entry.
  phoneDirectory().activeEntry = unmarkedEntry(g_config->defaultPhoneEntry);
  phoneDirectory().dialScreenPending = g_config->dialScreenAfterCalls;
}

void runCommandLine(int argc, char** argv) {
  CommandLine line = readCommandLine(argc, argv);
  phoneDirectory().dialRequest = 0;
  int hour = 0, minute = 0;
  // The wait returns when the time is reached or a key is pressed, and the script below starts in
  // either case. A value without a colon skips the wait.
  if (line.eventGiven && eventTimeOf(line.eventTime.c_str(), hour, minute)) waitForEvent(hour, minute);
  if (!line.scriptName.empty()) startScript(line.scriptName.c_str());
  pc::delayMs(150);
}

}  // namespace

void startUp(int argc, char** argv, const char* ownPath) {
  setQuitRequested(0);
  setTimedEventWaiting(0);
  resetTextState();
  // Must be read before the splash and the terminal screen change the colours, and before the exit
  // handler is registered, since that handler restores it.
  setStartAttribute(currentAttr());
  registerExitHandler();
  setProgramDir(programDirectoryOf(ownPath ? ownPath : ""));
  showSplash();
  resetGuessedFileName();
  setKeyboardHooks(true);
  setCriticalErrorHook(true);
  readConfiguration();
  startTerminalScreen();
  setLocalEchoOn(g_config->localEchoDefault);
  loadDirectory();
  initScriptState();
  // A line that tells its far end the terminal type asks for it at each question.
  pc::setTerminalNameSource([] { return emulationTerminalName(activeEntry().terminalType); });
  startPort(*g_config);
  runCommandLine(argc, argv);
}
