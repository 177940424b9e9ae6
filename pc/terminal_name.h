// The name of the terminal the program emulates now, for a line that tells its far end
// (the virtual modem answers a telnet host's terminal-type question with it). The
// program installs a function that gives the current name, so a change of emulation
// during a call is seen at the next question.
#pragma once

namespace pc {

// source returns an upper-case name such as "ANSI" or "VT100"; nullptr removes it.
void setTerminalNameSource(const char* (*source)());

}  // namespace pc
