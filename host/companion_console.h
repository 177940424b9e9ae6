// The console of the companion programs: their --help and --version, clearing it and
// reading one key.
#pragma once

namespace host {

// Answers --help (usage on standard output) and --version, and refuses any other
// argument that starts with "--" (no file is sensibly named so). True when the program
// is to end at once with exitCode.
bool companionOptions(int argc, char** argv, const char* name, const char* usage, int& exitCode);

// Clears the screen when standard output is a terminal; otherwise writes nothing.
void clearConsoleScreen();
// One key, without echo and without waiting for Enter, from the terminal; from standard
// input when that is not a terminal. -1 at the end of the input.
int readConsoleKey();

}  // namespace host
