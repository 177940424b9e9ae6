// The program is done with the machine: the host gives the user's terminal back (and a
// headless run writes its last screen), as DOS takes the screen back at exit.
#pragma once

namespace pc {

void programExit();
// Whether the host is ending the run (the user's terminal hung up, or the session was
// told to stop), so that the program's exit handler saves what would be lost.
bool runEndedByHost();

// The host's side: what programExit does, and what runEndedByHost asks (nothing, and
// false, until the host installs them).
void setProgramExitHook(void (*hook)());
void setRunEndedQuery(bool (*query)());

}  // namespace pc
