// Taking vortel down after the terminal loop, and the exit handler that restores the
// port, the hooks and the screen however the program ends.
#pragma once

// Hang-up question when online, directory save, windows, script, capture, configuration
// and port; the exit status 0.
int shutDown();

// Saves what would be lost if the program ended now: a changed phone directory and the
// bytes waiting in the session capture's buffer. The normal shutdown calls it, and so
// does the exit handler when a signal (SIGHUP, SIGTERM, SIGINT) ends the run. Anything
// else that must reach its file before the program ends belongs here.
void saveBeforeExit();

// Registered at start-up (once); runs at every exit, normal or fatal. Runs once per
// start-up when called directly.
void registerExitHandler();
void exitHandler();
