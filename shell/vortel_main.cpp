#include "shell/vortel_main.h"

#include "host/platform.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/terminal_loop.h"

int vortelMain(int argc, char** argv) {
  // The platform presents the program's own path in DOS form, as DOS gives argument 0.
  startUp(argc, argv, host::dosProgramPath(nullptr));
  terminalLoop();
  return shutDown();
}
