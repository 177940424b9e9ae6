// The shell's own commands: the Alt-key and function-key commands of the command table
// (each runs to completion and leaves the screen as it found it, apart from Alt-C), and
// the exit and hang-up questions that start-up and shutdown use as well.
#pragma once

void helpCommand();              // F1: the command overview
void hangUpKeyCommand();         // Alt-H, with the configured hang-up settings
void breakCommand();             // Alt-B
void clearScreenCommand();       // Alt-C
void localEchoCommand();         // Alt-E
void lineFeedCommand();          // Alt-F
void sendNameCommand();          // F2
void sendPasswordCommand();      // F3
void sendTagLineCommand();       // F4
void modemCommandMenu();         // Alt-I
void writeScreenCommand();       // Alt-W
void externalProgramMenu();      // Alt-R
void dosShellCommand();          // Alt-O
void terminalTypeCommand();      // Alt-T
void chatCommand();              // Alt-A
void lineStatusCommand();        // Alt-L
void portCommand();              // Alt-P
void setupCommand();             // Alt-U
void joinScriptCommand();        // Alt-J: asks for a script and starts it
void uploadCommand();            // PgUp
void downloadCommand();          // PgDn
void captureKeyCommand();        // Alt-S, with the configured capture file name

// Alt-X: asks "Exit from Vortel?"; the answer becomes quitRequested.
void exitCommand();
// Asks "Hang Up Modem?" and hangs up: 1 hung up, 0 not.
int hangUpCommand(const char* hangUpString, const char* attentionString, bool useDtr);
