// A program directory for whole runs of vortel: VORTEL.CFG holding a valid record and
// VORTEL.PHN holding the template entry, so that start-up goes straight from the splash
// screen to the modem without the missing-file notices. Also the key-script steps that
// take a headless run through start-up and out again.
#pragma once
#include <string>

#include "common/config_record.h"

namespace harness {

// The default record for a program directory at the absolute host path `home`. Fails
// the calling test when the path is too long for the record's path fields (the defaults
// would then point at another directory).
ConfigRecord defaultConfigFor(const std::string& home);

// Creates `home` (and its parents) with the two files; `config` defaults as above.
void prepareHome(const std::string& home);
void prepareHome(const std::string& home, const ConfigRecord& config);

// From the splash screen to the bare terminal, on a line whose carrier is up (exec:): a
// key once the splash takes keys and "No" to sending the modem initialisation string;
// the next key goes to the terminal.
extern const char kPastStartUp[];
// Alt-X, "Yes" to leaving, "No" to hanging up the line.
extern const char kExitAndKeepLine[];

// Runs vortel headless in `dir` with the key script `keys` (written to dir/keys) and
// further options (relative paths are inside dir); standard error goes to
// dir/stderr.txt. Returns the exit status, -1 when it did not exit normally.
int runHeadless(const std::string& dir, const std::string& keys, const std::string& options);

}  // namespace harness
