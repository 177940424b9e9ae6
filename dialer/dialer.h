// The dialer: one attempt on one entry, repeated attempts, and the three front ends
// (the dial screen's marked or highlighted entries, a number typed by hand, the last call).
#pragma once
#include <cstdint>

#include "common/config_record.h"
#include "dialer/phone_directory.h"

// Outcome of one attempt.
enum : int {
  kDialConnected = 1,
  kDialNoConnect = 2,    // the modem answered with a no-connect string
  kDialGoOn = 3,         // time limit, or N or D: dialing goes on
  kDialQuit = 4,         // Esc
};

// One attempt in the open dial window. Key D clears the entry's mark.
int dialOnce(DirectoryEntry& entry, ConfigRecord& config);
// Opens the dial window and repeats dialOnce on the entry until it connects, Esc, or
// maxTries attempts (0 = no limit). The caller closes the window. kDialConnected or kDialQuit.
int dialRepeatedly(DirectoryEntry& entry, ConfigRecord& config, int maxTries);
// The dial screen's Enter and C keys, and the terminal's dial request: the marked
// entries in turn, or the highlighted entry again and again.
void dialFromDirectory(ConfigRecord& config, uint8_t& localEcho);
// A number typed by the user; kDialQuit without dialing when the typing is cancelled.
int manualDial(ConfigRecord& config, int maxTries);
// The active entry again.
void quickRedial(ConfigRecord& config, uint8_t& localEcho);
