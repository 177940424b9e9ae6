/*
 * Claims a serial device through a lock file holding this process's pid. acquire() creates the
 * file exclusively and, if one exists, uses lockOwner() to learn whether its process still lives.
 * path_ is set only once our pid is written, and release() deletes the file only if it still names
 * us.
 */
#include "host/lines/uucp_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {
// The pid in a lock file, or 0 when it cannot be read.
long lockOwner(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}
}  // namespace

// "/dev/ttyS0" gives "LCK..ttyS0" and "/dev/pts/3" gives "LCK..pts_3"; outside /dev/ only the last
// path component counts.
std::string UucpLock::lockName(const std::string& device) {
  std::string name = device.compare(0, 5, "/dev/") == 0 ? device.substr(5) : device;
  size_t slash = name.rfind('/');
  if (device.compare(0, 5, "/dev/") != 0 && slash != std::string::npos)
    name = name.substr(slash + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

bool UucpLock::acquire(const std::string& directory, const std::string& device,
                       std::string& error) {
  release();
  std::string path = directory + "/" + lockName(device);
  // The second round retries after a stale file was removed; if another program recreates it
  // first, its owner is checked anew.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      char text[16];
      int len = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(getpid()));
      bool written = write(fd, text, len) == len;
      close(fd);
      if (!written) {
        unlink(path.c_str());
        return true;
      }
      path_ = path;
      return true;
    }
    if (errno != EEXIST) return true;  // no usable lock directory: go on unlocked
    long owner = lockOwner(path);
    // Signal 0 only tests for existence; EPERM means the process exists but belongs to another
    // user.
    if (owner > 0 && (kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM)) {
      error = device + " is locked by process " + std::to_string(owner) + " (" + path + ")";
      return false;
    }
    unlink(path.c_str());  // stale: its process is gone
  }
  error = "cannot lock " + device + " (" + path + ")";
  return false;
}

void UucpLock::release() {
  if (path_.empty()) return;
  if (lockOwner(path_) == getpid()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace host
