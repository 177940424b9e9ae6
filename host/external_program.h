// An outside program run for a transfer (an external protocol): started directly, never
// through a shell, with its standard input and output on pipes the program relays to
// the serial line and its standard error on the user's terminal, which it has while it
// runs. One at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The host path of the program `name` names: a name with a directory in it as it stands;
// otherwise the file of that name in `programDirectory` (letter case ignored), else the
// first match on PATH, as written and then in lower case. Empty when none is executable.
std::string findExternalProgram(const std::string& name, const std::string& programDirectory);

// Starts `path` with `args` (argv[1..]) in `directory`, each argument passed as one
// argv entry. The terminal is handed to the user as for a shell command; Ctrl-C is
// meant for the program. False with `error` set.
bool startExternalProgram(const std::string& path, const std::vector<std::string>& args,
                          const std::string& directory, std::string& error);

// Next byte the program wrote, or -1 when none is waiting.
int externalProgramRead();
// Room for bytes to the program, and queueing one (false when there is no room).
size_t externalProgramRoom();
bool externalProgramWrite(uint8_t byte);
// Moves what is queued, reads what arrived, reaps the program when it has ended.
void serviceExternalProgram();
// True once the program has ended and everything it wrote has been read; `status` is
// its exit status (128 + n after signal n).
bool externalProgramFinished(int& status);
// Ends the program if it still runs, closes the pipes and gives the terminal back.
void stopExternalProgram();

}  // namespace host
