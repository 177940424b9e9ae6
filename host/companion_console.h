// The console of the companion programs: clearing it and reading one key.
#pragma once

namespace host {

// Clears the screen when standard output is a terminal; otherwise writes nothing.
void clearConsoleScreen();
// One key, without echo and without waiting for Enter, from the terminal; from standard
// input when that is not a terminal. -1 at the end of the input.
int readConsoleKey();

}  // namespace host
