// The shell's own commands, started from the Alt-key table or from start-up and shutdown.
#pragma once

// Alt-X: asks "Exit from Vortel?"; the answer becomes quitRequested.
void exitCommand();
// Asks "Hang Up Modem?" and hangs up: 1 hung up, 0 not.
int hangUpCommand(const char* hangUpString, const char* attentionString, bool useDtr);
