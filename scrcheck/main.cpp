// scrcheck: reports the syntax errors of a script file without running it.
#include "host/backends.h"
#include "scrcheck/checker.h"

int main(int argc, char** argv) {
  host::installBackends();   // the DOS file services on the host's files
  return runScriptChecker(argc, argv);
}
