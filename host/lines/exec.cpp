// exec:COMMAND — /bin/sh -c COMMAND as the far end: its stdin and stdout are the line,
// carrier is on while it runs. Its stderr goes to /dev/null, or stays the program's
// when VORTEL_EXEC_STDERR is set (for debugging a peer).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/lines/kinds.h"
#include "host/lines/stream.h"
#include "host/poller.h"

extern char** environ;

namespace host {

namespace {

constexpr uint64_t kReapGapUs = 100000;  // look for the child's end at least this often

class ExecLine : public StreamLine {
 public:
  ExecLine(pid_t pid, int fromChild, int toChild) : pid_(pid) {
    channel_.open(fromChild, toChild);
    // A descriptor that becomes readable when the child ends wakes the idle wait.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ >= 0) watchDescriptor(pidFd_, true, false);
  }

  ~ExecLine() override {
    channel_.close();
    if (!exited_) terminate();
    closePidFd();
  }

  uint8_t modemStatus() override { return pc::kCts | pc::kDsr | (carrier_ ? pc::kDcd : 0); }

  void service(uint64_t nowUs) override {
    StreamLine::service(nowUs);
    // The pidfd turns readable when the child ends, which the last wait reports.
    bool due = (pidFd_ >= 0 && (descriptorEvents(pidFd_) & POLLIN)) ||
               nowUs - lastReapUs_ >= kReapGapUs;
    if (!exited_ && due) {
      lastReapUs_ = nowUs;
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        closePidFd();
      }
    }
    // Carrier drops once the child has ended and everything it wrote has been taken.
    if (carrier_ && exited_ && !channel_.hasInput()) {
      int pending = 0;
      if (channel_.ended() || ioctl(channel_.readFd(), FIONREAD, &pending) != 0 ||
          pending == 0)
        carrier_ = false;
    }
  }

 private:
  void closePidFd() {
    if (pidFd_ < 0) return;
    unwatchDescriptor(pidFd_);
    ::close(pidFd_);
    pidFd_ = -1;
  }

  // SIGTERM to the child's process group, SIGKILL after half a second.
  void terminate() {
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  pid_t pid_;
  int pidFd_ = -1;
  bool exited_ = false, carrier_ = true;
  uint64_t lastReapUs_ = 0;
};

}  // namespace

std::unique_ptr<pc::Line> makeExecLine(const std::string& command, std::string& error) {
  // A child that stops reading must not kill us when we write to its pipe.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    close(toChild[0]);
    close(toChild[1]);
    return nullptr;
  }
  shrinkPipe(toChild[1]);
  shrinkPipe(fromChild[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  if (!std::getenv("VORTEL_EXEC_STDERR"))
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  // Its own process group, so that its children end with it; default signals.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t reset, none;
  sigemptyset(&reset);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN,
                  SIGTTOU, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2})
    sigaddset(&reset, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &reset);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                      POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(toChild[0]);
  close(fromChild[1]);
  if (rc != 0) {
    error = std::string("cannot run /bin/sh: ") + std::strerror(rc);
    close(toChild[1]);
    close(fromChild[0]);
    return nullptr;
  }
  return std::make_unique<ExecLine>(pid, fromChild[0], toChild[1]);
}

}  // namespace host
