// Taking vortel down after the terminal loop, and the exit handler that restores the
// port, the hooks and the screen however the program ends.
#pragma once

// Hang-up question when online, directory save, windows, script, capture, configuration
// and port; the exit status 0.
int shutDown();

// Registered at start-up (once); runs at every exit, normal or fatal. Runs once per
// start-up when called directly.
void registerExitHandler();
void exitHandler();
