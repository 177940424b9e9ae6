// vortel: the platform first (options, terminal, lines), then the program.
#include "host/platform.h"
#include "shell/run_vortel.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!host::startPlatform(argc, argv, exitCode)) return exitCode;
  // The program's own path in DOS form, as DOS gives argument 0.
  argv[0] = const_cast<char*>(host::dosProgramPath(nullptr));
  return runVortel(argc, argv);
}
