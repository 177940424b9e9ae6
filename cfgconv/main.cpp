// cfgconv: converts the previous release's configuration file in the current directory.
#include "cfgconv/converter.h"
#include "cfgconv/dialogue.h"
#include "host/backends.h"
#include "host/companion_console.h"

namespace {
const char kUsage[] =
    "Usage: cfgconv\n"
    "Converts VORTEL.CFG in the current directory from the layout of Vortel 2.0, 2.01 and\n"
    "2.02 to the current one, after asking \"Continue Conversion? Y/N\". The old file is\n"
    "kept as VRTL_OLD.CFG. Exit status 0 when converted, 1 when an error stopped it, 2 when\n"
    "the answer was not Y.\n"
    "  --help, --version\n";
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (host::companionOptions(argc, argv, "cfgconv", kUsage, exitCode)) return exitCode;
  host::installBackends();   // the DOS file services on the host's files
  host::clearConsoleScreen();
  showConverterIntroduction();
  if (!acceptAnswer(host::readConsoleKey())) return 2;
  return convertConfigFile();
}
