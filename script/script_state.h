// The script interpreter as the shell sees it (placeholder: the script module replaces
// this file; until then a started script only counts as running, and runs nothing).
#pragma once
#include <cstdint>
#include <string>

#include "common/config_record.h"
#include "common/phone_entry.h"

void initScriptState();
// Opens and starts a script; an empty name asks the user for one.
void startScript(const char* name);
// Called with every character the emulation passes on, and with 0 on idle passes.
int scriptHook(uint8_t ch, ConfigRecord& config, PhoneEntry& entry);
bool scriptRunning();
void closeScript(bool showNotice);

// The name given to the last startScript.
const std::string& lastStartedScript();
