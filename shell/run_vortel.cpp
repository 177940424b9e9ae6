#include "shell/run_vortel.h"

#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/terminal_loop.h"

int runVortel(int argc, char** argv) {
  // Argument 0 is the program's own path in DOS form, as DOS gives it.
  startUp(argc, argv, argv[0]);
  terminalLoop();
  return shutDown();
}
