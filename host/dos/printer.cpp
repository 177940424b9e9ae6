// The printer devices: what the program writes is spooled to a temporary file and
// handed to the host's print spooler, lpr, when the device is closed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/dos/dos_internal.h"

namespace host::dos::detail {

namespace {
constexpr const char* kSpooler = "lpr";
}

bool spoolerAvailable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    if (access((dir + "/" + kSpooler).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::FILE* openSpool() {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/vortel-print-XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  unlink(name.c_str());
  std::FILE* spool = fdopen(fd, "w+");
  if (!spool) ::close(fd);
  return spool;
}

bool printSpool(std::FILE* spool) {
  if (std::fflush(spool) != 0) return false;
  int fd = fileno(spool);
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The spooler reads the job on its standard input; its chatter must not reach
    // the program's screen.
    int quiet = ::open("/dev/null", O_WRONLY);
    dup2(fd, 0);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    char* const argv[] = {const_cast<char*>(kSpooler), nullptr};
    execvp(kSpooler, argv);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace host::dos::detail
