// Running a command line or an interactive shell through the command interpreter.
#pragma once
#include <cstdint>

// command "" starts an interactive shell; attribute 0 keeps the window's gray on black.
int runDosCommand(const char* programName, const char* command, uint8_t attribute);
