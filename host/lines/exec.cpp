// exec:COMMAND — /bin/sh -c COMMAND as the far end: its stdin and stdout are the line,
// carrier is on while it runs. Its stderr goes to /dev/null, or stays the program's
// when VORTEL_EXEC_STDERR is set (for debugging a peer).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/dos/child_process.h"
#include "host/lines/kinds.h"
#include "host/lines/stream.h"
#include "host/poller.h"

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

  void terminate() { terminateChild(pid_, true); }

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
  if (!makeChildPipes(toChild, fromChild, error)) return nullptr;

  ChildOptions options;
  options.stdinFd = toChild[0];
  options.stdoutFd = fromChild[1];
  options.stderrToNull = !std::getenv("VORTEL_EXEC_STDERR");
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = spawnChild("/bin/sh", argv, options, error);
  close(toChild[0]);
  close(fromChild[1]);
  if (pid < 0) {
    close(toChild[1]);
    close(fromChild[0]);
    return nullptr;
  }
  return std::make_unique<ExecLine>(pid, fromChild[0], toChild[1]);
}

}  // namespace host
