/*
 * Runs one outside program at a time and relays bytes between its pipes and the caller, with all
 * state in g_run. After startExternalProgram, serviceExternalProgram has to be called repeatedly,
 * since it moves the channel's bytes and notices the exit. externalProgramFinished withholds the
 * status until the remaining output has been taken. Even then stopExternalProgram is needed,
 * because it restores the signal handlers and runs the hook that follows a command.
 */
#include "host/dos/external_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <sstream>

#include "host/dos/child_process.h"
#include "host/lines/channel.h"
#include "host/poller.h"
#include "pc/backend/clock.h"
#include "pc/dos.h"

namespace host {

namespace {

// `active` lasts from the start until stopExternalProgram, also after the child has exited;
// `exited` means the pid has been reaped and must not be signalled or waited for again.
struct Run {
  bool active = false;
  pid_t pid = -1;
  int pidFd = -1;
  bool exited = false;
  int status = -1;
  Channel channel;
  struct sigaction oldInt {}, oldQuit {};
};
Run g_run;

bool executableFile(const std::string& path) {
  struct stat st {};
  // The regular-file test matters because directories usually carry execute permission too.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The entry of `dir` named `name` regardless of letter case (an exact match wins).
std::string entryIgnoringCase(const std::string& dir, const std::string& name) {
  if (executableFile(dir + "/" + name)) return dir + "/" + name;
  DIR* d = opendir(dir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    // If several names differ only in case, the first one readdir delivers is taken, and that
    // order is not defined.
    if (strcasecmp(e->d_name, name.c_str()) == 0 && executableFile(dir + "/" + e->d_name)) {
      found = dir + "/" + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

void noteExit(int waitStatus) {
  g_run.exited = true;
  // Death by a signal is reported the way shells do it: SIGKILL, number 9, gives 137.
  g_run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  if (g_run.pidFd >= 0) {
    // Unwatched before it is closed, since the number may be reused for another descriptor at
    // once.
    unwatchDescriptor(g_run.pidFd);
    ::close(g_run.pidFd);
    g_run.pidFd = -1;
  }
}

}  // namespace

std::string findExternalProgram(const std::string& name, const std::string& programDirectory) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return executableFile(name) ? name : "";
  if (!programDirectory.empty()) {
    std::string inHome = entryIgnoringCase(programDirectory, name);
    if (!inHome.empty()) return inHome;
  }
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* path = std::getenv("PATH");
  // The whole PATH is searched for the name as written before the lower-case form is tried, so
  // "SZ" in the last directory wins over "sz" in the first.
  for (const std::string& candidate : {name, lower}) {
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty() && executableFile(dir + "/" + candidate)) return dir + "/" + candidate;
  }
  return "";
}

bool startExternalProgram(const std::string& path, const std::vector<std::string>& args,
                          const std::string& directory, std::string& error) {
  if (g_run.active) stopExternalProgram();
  // Writing to a pipe whose reader has ended must fail with EPIPE and not kill the program.
  // spawnChild restores the default for the child.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  if (!makeChildPipes(toChild, fromChild, error)) return false;
  // These pointers borrow from `path` and `args`, which outlive the spawn call.
  std::vector<const char*> argv;
  argv.push_back(path.c_str());
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  ChildOptions options;
  options.stdinFd = toChild[0];
  options.stdoutFd = fromChild[1];
  options.stderrToNull = false;
  options.ownProcessGroup = false;  // Ctrl-C at the terminal reaches it
  options.directory = directory.empty() ? nullptr : directory.c_str();

  pc::dos::beforeCommand();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &g_run.oldInt);
  sigaction(SIGQUIT, &ignore, &g_run.oldQuit);
  // The child now has its own copies of its pipe ends, so the program's are closed. If
  // fromChild[1] stayed open here, reading fromChild[0] would never reach end of file.
  pid_t pid = spawnChild(path.c_str(), argv.data(), options, error);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // Set even when the spawn failed, as stopExternalProgram returns early otherwise and the signal
  // handlers and the hook would not be undone.
  g_run.active = true;
  if (pid < 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    stopExternalProgram();
    return false;
  }
  g_run.pid = pid;
  g_run.exited = false;
  g_run.status = -1;
  g_run.channel.open(fromChild[0], toChild[1]);
  // If no pidfd can be had, the exit is still found by the waitpid in serviceExternalProgram.
  g_run.pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (g_run.pidFd >= 0) watchDescriptor(g_run.pidFd, true, false);
  return true;
}

int externalProgramRead() { return g_run.channel.isOpen() ? g_run.channel.pop() : -1; }

size_t externalProgramRoom() { return g_run.channel.isOpen() ? g_run.channel.room() : 0; }

bool externalProgramWrite(uint8_t byte) {
  return g_run.channel.isOpen() && !g_run.channel.ended() && g_run.channel.push(byte);
}

void serviceExternalProgram() {
  if (!g_run.active) return;
  if (g_run.channel.isOpen()) g_run.channel.service(pc::monotonicMicros());
  if (!g_run.exited && g_run.pid > 0) {
    int st = 0;
    // WNOHANG keeps this from blocking; 0 means the child is still running.
    if (waitpid(g_run.pid, &st, WNOHANG) == g_run.pid) noteExit(st);
  }
}

bool externalProgramFinished(int& status) {
  if (!g_run.active || !g_run.exited) return false;
  // Whatever it wrote before it ended still goes to the line.
  if (g_run.channel.isOpen() && !g_run.channel.drained()) {
    if (g_run.channel.hasInput()) return false;
    int pending = 0;
    // FIONREAD counts bytes still in the pipe that the channel has not read yet; while there are
    // some, the end is not reported.
    if (!g_run.channel.ended() && ioctl(g_run.channel.readFd(), FIONREAD, &pending) == 0 && pending > 0)
      return false;
  }
  status = g_run.status;
  return true;
}

void stopExternalProgram() {
  if (!g_run.active) return;
  g_run.channel.close();
  if (g_run.pid > 0 && !g_run.exited) {
    // The child was started in the program's own group, so the signal goes to the single pid and
    // not to a group.
    terminateChild(g_run.pid, false);
    g_run.exited = true;
  }
  if (g_run.pidFd >= 0) {
    unwatchDescriptor(g_run.pidFd);
    ::close(g_run.pidFd);
    g_run.pidFd = -1;
  }
  // Undoes the start in reverse: first the saved handlers, then the hook.
  sigaction(SIGINT, &g_run.oldInt, nullptr);
  sigaction(SIGQUIT, &g_run.oldQuit, nullptr);
  pc::dos::afterCommand();
  g_run.active = false;
  g_run.pid = -1;
}

}  // namespace host
