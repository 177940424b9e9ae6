// Bringing vortel up, in order: screen, hooks, configuration, directory, script state,
// COM port and modem, then the command line's timed wait and script.
#pragma once

// ownPath: the program's own path in DOS form (its directory is the program directory).
void startUp(int argc, char** argv, const char* ownPath);
