// Upgrading "VORTEL.CFG" in the current directory from the 1276-byte record of the
// previous release to the 1408-byte record, keeping the old file as "VRTL_OLD.CFG".
#pragma once

// Returns the exit code: 0 converted, 1 an error stopped the conversion.
int convertConfigFile();
