// The host side of the outside program (an external protocol) pc::dos starts: run
// directly, never through a shell, its standard input and output on pipes the program
// relays to the serial line, its standard error on the user's terminal, which it has
// while it runs. One at a time.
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

// The relay and the end, as pc/dos.h describes them.
int externalProgramRead();
size_t externalProgramRoom();
bool externalProgramWrite(uint8_t byte);
void serviceExternalProgram();  // also reaps the program when it has ended
bool externalProgramFinished(int& status);
void stopExternalProgram();

}  // namespace host
