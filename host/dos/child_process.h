// Starting a child process with its standard input and output on descriptors of ours:
// default signal handling and an empty signal mask for the child, descriptors of the
// program closed in it.
#pragma once
#include <sys/types.h>

#include <string>

namespace host {

struct ChildOptions {
  int stdinFd = -1;            // becomes the child's 0
  int stdoutFd = -1;           // becomes the child's 1
  bool stderrToNull = true;    // false: the child shares the program's standard error
  bool ownProcessGroup = true; // its own group, so its children end with it
  const char* directory = nullptr;  // working directory (null: the program's)
};

// Two close-on-exec pipes for a child's input and output, with small buffers (little in
// flight, as on a serial line). False with `error` set.
bool makeChildPipes(int toChild[2], int fromChild[2], std::string& error);

// Runs `path` (no PATH search, no shell) with argv (null-terminated). The child's pid,
// or -1 with `error` set.
pid_t spawnChild(const char* path, const char* const* argv, const ChildOptions& options,
                 std::string& error);

// SIGTERM to the child (its group when it has one), SIGKILL after half a second; reaps it.
void terminateChild(pid_t pid, bool processGroup);

}  // namespace host
