// The terminal's Alt-key and function-key commands that belong to the shell. Each runs
// to completion and leaves the screen as it found it, apart from Alt-C.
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
void uploadCommand();            // PgUp
void downloadCommand();          // PgDn
