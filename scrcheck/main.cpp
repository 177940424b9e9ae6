// scrcheck: reports the syntax errors of a script file without running it.
#include "host/backends.h"
#include "host/companion_console.h"
#include "scrcheck/checker.h"

namespace {
const char kUsage[] =
    "Usage: scrcheck SCRIPT[.SCP]\n"
    "Checks the syntax of a Vortel script file without running it and lists each error\n"
    "and warning with its line. A name without an extension gets .SCP. Exit status 0 when\n"
    "the file was checked, 1 when none was named or it could not be read.\n"
    "  --help, --version\n";
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (host::companionOptions(argc, argv, "scrcheck", kUsage, exitCode)) return exitCode;
  host::installBackends();   // the DOS file services on the host's files
  return runScriptChecker(argc, argv);
}
