// What transfer tests make and check: seeded file contents, the line simulator's counts,
// and file times.
#pragma once
#include <cstddef>
#include <string>

namespace transfertest {

// n seeded random bytes (all byte values).
std::string randomBytes(size_t n, unsigned seed);

// The number after `key=` in the line simulator's report; -1 when it is not there.
long reported(const std::string& report, const std::string& key);

// A host file's modification time in seconds since 1970 (-1 when it is missing), and
// setting it (access time alike).
long modifiedTime(const std::string& path);
void setModifiedTime(const std::string& path, long seconds);

}  // namespace transfertest
