// The command interpreter: a command line through /bin/sh, or the user's shell, in the
// current DOS directory, with the terminal handed back to the user meanwhile.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

void (*g_before)() = nullptr;
void (*g_after)() = nullptr;

[[noreturn]] void runChild(const std::string& commandLine, const std::string& directory) {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Descriptors of the lines and sockets stay with the program.
  closefrom(3);
  if (chdir(directory.c_str()) != 0) {
    // The directory has gone: the command runs where the program started.
  }
  if (commandLine.empty()) {
    // The program's last line ("Type EXIT to return ...") ends before the shell's prompt,
    // as the DOS command interpreter starts its own on a new line.
    if (isatty(STDOUT_FILENO)) {
      [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, "\r\n", 2);
    }
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    execl(shell, shell, static_cast<char*>(nullptr));
  } else {
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
  }
  _exit(127);
}

}  // namespace

void setCommandHooks(void (*before)(), void (*after)()) {
  g_before = before;
  g_after = after;
}

void beforeCommand() {
  if (g_before) g_before();
}

void afterCommand() {
  if (g_after) g_after();
}

int runCommand(const std::string& commandLine) {
  std::string directory = hostCurrentDirectory();
  beforeCommand();
  // Ctrl-C and Ctrl-\ typed at the command are meant for it, not for the program.
  struct sigaction ignore{}, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  int result = -1;
  pid_t child = fork();
  if (child == 0) runChild(commandLine, directory);
  if (child < 0) {
    setDosError(errorFromHostErrno(errno));
  } else {
    int status = 0;
    pid_t done;
    while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == child) {
      if (WIFEXITED(status)) result = WEXITSTATUS(status);
      else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
  }

  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  afterCommand();
  return result;
}

std::string quoteArgument(const std::string& text) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\'') word += "'\\''";
    else word += c;
  }
  return word + "'";
}

}  // namespace host::dos
