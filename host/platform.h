// Bringing the PC up on Linux and down again: options, drive mapping, video and keyboard
// on the user's terminal or the headless one, the COM port lines, and the terminal
// restored however the program ends.
#pragma once

namespace host {

// Parses and removes the platform options, then starts everything. Returns false when
// the program must not run (bad option, --help, --version); exitCode says how to end.
// stopPlatform is registered to run at exit, after the program's own exit handlers.
bool startPlatform(int& argc, char** argv, int& exitCode);
// Restores the terminal, writes the headless screen files, closes the lines. Idempotent.
void stopPlatform();
// The program's own path in DOS form: the program directory followed by exeName
// ("VORTEL.EXE" when null).
const char* dosProgramPath(const char* exeName);

// Ends the run at once with the given exit status (headless: the screen is written
// first). Used for --timeout (124), a failed {until} (3) and fatal signals.
[[noreturn]] void endRun(int status);
bool platformEnding();
// The signal (SIGHUP, SIGTERM, SIGINT) that is ending the run, 0 when none is.
int endingSignal();

// Bells rung so far (teletype BEL and the starts of speaker sounds).
unsigned bellCount();

}  // namespace host
