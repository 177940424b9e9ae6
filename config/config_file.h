// "VORTEL.CFG" in the program directory: the settings record byte for byte, no header.
#pragma once
#include "common/config_record.h"

// 0 when the file was read; otherwise the defaults were built and written.
int readConfig(ConfigRecord& record, const char* programDirectory);
// Always completes; failures are shown to the user. True when the file holds the record.
bool writeConfig(const ConfigRecord& record, const char* programDirectory);
// Keeps every value that indexes a table or sizes a buffer inside its range, so a damaged
// or foreign file cannot make the program read or write out of bounds.
void clampConfig(ConfigRecord& record);
