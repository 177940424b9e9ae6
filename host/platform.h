// Bringing the PC up on Linux and down again: options, drive mapping, video and keyboard
// on the user's terminal or the headless one, the COM port lines, and the terminal
// restored however the program ends.
#pragma once

namespace host {

// Parses and removes the platform options, then starts everything. Returns false when
// the program must not run (bad option, --help, --version); exitCode says how to end.
bool startPlatform(int& argc, char** argv, int& exitCode);
// Restores the terminal, writes the headless screen files, closes the lines.
void stopPlatform();
// The program's own path in DOS form: the program directory followed by "VORTEL.EXE".
const char* dosProgramPath(const char* exeName);

}  // namespace host
