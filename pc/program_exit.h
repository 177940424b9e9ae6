// The program is done with the machine: the host gives the user's terminal back (and a
// headless run writes its last screen), as DOS takes the screen back at exit.
#pragma once

namespace pc {

void programExit();
// The host's side: what programExit does (nothing until the host installs it).
void setProgramExitHook(void (*hook)());

}  // namespace pc
