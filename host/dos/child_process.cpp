/*
 * Creates the pipe pair for a child, launches it with posix_spawn and ends it again. The caller
 * gives toChild[0] and fromChild[1] to the child through ChildOptions, keeps the other two ends,
 * and later passes the pid to terminateChild, which also reaps it. Failures come back as text in
 * `error`, and nothing is remembered between calls.
 */
#include "host/dos/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

#include "host/lines/channel.h"

extern char** environ;

namespace host {

bool makeChildPipes(int toChild[2], int fromChild[2], std::string& error) {
  if (pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    // The first pair is already open, so both its ends are closed or they would leak.
    close(toChild[0]);
    close(toChild[1]);
    return false;
  }
  shrinkPipe(toChild[1]);
  shrinkPipe(fromChild[1]);
  return true;
}

pid_t spawnChild(const char* path, const char* const* argv, const ChildOptions& options,
                 std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose close-on-exec, so they survive the exec while the original pipe
  // ends close.
  posix_spawn_file_actions_adddup2(&actions, options.stdinFd, 0);
  posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, 1);
  if (options.stderrToNull) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (options.directory) posix_spawn_file_actions_addchdir_np(&actions, options.directory);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t reset, none;
  sigemptyset(&reset);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN,
                  SIGTTOU, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2})
    sigaddset(&reset, sig);
  sigemptyset(&none);
  // Ignored signals stay ignored across exec; without this the child would inherit the program's
  // ignored SIGPIPE or SIGINT.
  posix_spawnattr_setsigdefault(&attr, &reset);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.ownProcessGroup) {
    // Group 0 makes a new group whose id is the child's pid, which is why terminateChild can
    // signal -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, path, &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error number, so the text is taken from rc and not from errno.
    error = std::string("cannot run ") + path + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

void terminateChild(pid_t pid, bool processGroup) {
  kill(processGroup ? -pid : pid, SIGTERM);
  // 50 polls with 10 ms pauses give the half second of grace; a child that ends sooner is reaped
  // at once.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  kill(processGroup ? -pid : pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace host
