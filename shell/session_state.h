// Program-wide state of the shell: one instance each, living for the whole run.
#pragma once
#include <cstdint>

#include "dialer/phone_directory.h"
#include "services/strings.h"

inline constexpr const char* kVersionLine = "Vortel Version 2.30";

// Directory part of the program's own path, ending in "\" or ":"; empty when started
// from the current directory.
extern char programDir[kTextBufferSize];
extern uint8_t localEchoOn;          // typed characters are also shown locally
extern uint8_t quitRequested;        // ends the terminal loop
extern uint16_t timedEventWaiting;   // a -T event is pending or fired and unacknowledged
extern uint8_t startAttribute;       // the screen's text attribute at start, restored at exit

// The directory's activeEntry under the shell's name for it: the entry of the current or
// last call, whose terminal settings drive the terminal.
extern DirectoryEntry& activeEntry;
