// Protocols 100..105: an outside program named in the configuration moves the files.
// It is run directly with three kinds of arguments (port index, line speed, the file,
// pattern or directory as host paths), its standard input and output relayed to the
// serial line, until it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/config_record.h"

// The exit status of the program (0 success); non-zero also when it cannot be started.
int runExternalProtocol(char* path, int protocol, int portIndex, uint32_t lineSpeed,
                        int direction, ConfigRecord& config);

// The arguments after the program name: port index, speed, then the host path the name
// buffer names, or one host path per matching file when it is a wildcard pattern.
std::vector<std::string> externalProtocolArguments(const char* path, int portIndex,
                                                   uint32_t lineSpeed);
