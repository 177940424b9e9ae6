// cfgconv: converts the previous release's configuration file in the current directory.
#include "cfgconv/converter.h"
#include "cfgconv/dialogue.h"
#include "host/backends.h"
#include "host/companion_console.h"

int main() {
  host::installBackends();   // the DOS file services on the host's files
  host::clearConsoleScreen();
  showConverterIntroduction();
  if (!acceptAnswer(host::readConsoleKey())) return 2;
  return convertConfigFile();
}
