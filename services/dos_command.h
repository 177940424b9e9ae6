// Running a command line or an interactive shell through the command interpreter.
#pragma once
#include <cstdint>

// command "" starts an interactive shell; attribute 0 keeps the window's gray on black.
int runDosCommand(const char* programName, const char* command, uint8_t attribute);

// What every outside program runs inside: the screen saved under a full-screen window
// in `attribute` (0: gray on black) showing `notice`, the keyboard and critical-error
// hooks removed, the current drive and directory restored afterwards. Returns run(data).
int runOutsideProgram(uint8_t attribute, const char* notice, int (*run)(void*), void* data);
