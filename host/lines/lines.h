// The far ends a COM port can be wired to, made from the text of --comN:
//   modem                        virtual Hayes modem (dials out over TCP)
//   modem:listen=PORT            ... that also answers calls on 127.0.0.1:PORT
//   modem:listen=ADDR:PORT       ... on the given address
//   tty:DEVICE                   a serial device through termios
//   tcp:HOST:PORT                a raw TCP null-modem cable
//   exec:COMMAND                 /bin/sh -c COMMAND with its stdin/stdout as the far end
//   pty                          a pseudo-terminal (describe() names the slave)
//   none                         no UART at that address
#pragma once
#include <memory>
#include <string>
#include "pc/backend/line.h"

namespace host {

struct LineSettings {
  // The modem's dial table for numbers of digits only; empty: no table (such
  // numbers give NO CARRIER). Read at each dial, so edits apply at once.
  std::string dialTablePath;
  // Where tty lines put their UUCP lock files (LCK..NAME holding the pid).
  std::string lockDirectory = "/var/lock";
};

// Returns the line, or nullptr: for "none" with error left empty, on failure with
// error set to a message for the user (the text, the device or the reason).
std::unique_ptr<pc::Line> makeLine(const std::string& wiring, std::string& error,
                                   const LineSettings& settings = {});

}  // namespace host
