// The user's terminal as the PC's screen and keyboard: raw mode, video memory drawn as
// it changes (at most about every 10 ms, at once when the program waits for a key),
// keys decoded into the BIOS keyboard buffer, a notice while the terminal is smaller
// than 80 x 25, and the terminal restored at the end and around shell commands.
#pragma once
#include <string>

namespace host {

struct Options;

// Takes over standard input and output; false with error set when they are not a
// terminal. The options give the key reading (meta characters, the command prefix)
// and iCE colours.
bool startTerminal(const Options& options, std::string& error);
// Draws the last screen, restores the terminal and prints what the program left on
// the screen's first rows (its farewell) below the user's own screen. Idempotent.
void stopTerminal();
bool terminalActive();

// Around a shell command: normal mode at the program's cursor, then raw again and a
// full redraw.
void suspendTerminal();
void resumeTerminal();

void ringTerminalBell();

// For a fatal signal: restores the terminal with async-signal-safe calls only.
void emergencyRestoreTerminal();

}  // namespace host
