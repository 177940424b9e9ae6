// The script interpreter as the rest of the program sees it: start a script, feed it
// every character the terminal passes on (0 on idle passes), ask whether one runs, end it.
#pragma once
#include <cstdint>
#include <string>

#include "common/config_record.h"
#include "common/phone_entry.h"

// The state at program start: no script running.
void initScriptState();
// Opens and starts a script from the program directory (".SCP" added when the file
// name has no extension); an empty name asks the user for one.
void startScript(const char* name);
// Advances the running script by at most one statement. The result is not used.
int scriptHook(uint8_t ch, ConfigRecord& config, PhoneEntry& entry);
bool scriptRunning();
void closeScript(bool showNotice);

// The name given to the last startScript (the callers' tests look at it).
const std::string& lastStartedScript();
