// The one rule for a file name that comes from the remote: only its last component is
// kept ("/", "\" and ":" all separate), trimmed of blanks, and ".", ".." and empty names
// are refused, so a received file always lands inside the download directory.
#pragma once
#include <cstddef>

// The confined name of `received` (at most `length` bytes of it are read, stopping at a
// NUL) into name (size bytes, cut to fit). False, and name empty, when it is refused.
bool confineReceivedName(const char* received, size_t length, char* name, size_t size);
