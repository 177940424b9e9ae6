// Directory entries: delete, rename, replace, make and remove directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "pc/dos.h"
#include "pc/dos_internal.h"

namespace pc::dos {

namespace {

// Resolves a path naming a file or directory (not a device, no wildcards).
bool entryOf(const std::string& path, detail::Resolved& target) {
  if (path.empty() || path.find_first_of("*?") != std::string::npos) {
    setDosError(kErrNoEntry);
    return false;
  }
  if (!deviceName(path).empty()) {
    setDosError(kErrAccess);
    return false;
  }
  return detail::resolve(path, target);
}

int missing(const detail::Resolved& target) {
  setDosError(target.parentExists ? kErrNoEntry : kErrNoPath);
  return -1;
}

// The outcome of a host call on the entry: 0, or -1 with the error number set.
int outcome(int hostResult, const detail::Resolved& target) {
  if (hostResult == 0) return 0;
  if (errno == ENOENT) return missing(target);
  return detail::fail(errno, target.drive, true);
}

bool currentDirectoryOfSomeDrive(const std::string& hostPath) {
  for (int drive = 0; drive < 26; ++drive)
    if (detail::driveDirectory(drive) == hostPath) return true;
  return false;
}

}  // namespace

int remove(const std::string& path) {
  detail::Resolved target;
  if (!entryOf(path, target)) return -1;
  struct stat info;
  if (lstat(target.host.c_str(), &info) != 0) return missing(target);
  if (S_ISDIR(info.st_mode) || detail::readOnlyFile(target.host)) {
    setDosError(kErrAccess);
    return -1;
  }
  return outcome(unlink(target.host.c_str()), target);
}

int rename(const std::string& from, const std::string& to) {
  detail::Resolved source, target;
  if (!entryOf(from, source) || !entryOf(to, target)) return -1;
  struct stat sourceInfo, targetInfo;
  if (lstat(source.host.c_str(), &sourceInfo) != 0) return missing(source);
  std::string destination = target.host;
  if (lstat(target.host.c_str(), &targetInfo) == 0) {
    bool sameEntry = sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
    if (!sameEntry) {
      setDosError(kErrExists);
      return -1;
    }
    // The new name differs only in case: give the entry the name as written.
    size_t cut = target.host.find_last_of('/');
    size_t nameStart = to.find_last_of("\\/:");
    destination = target.host.substr(0, cut + 1) +
                  to.substr(nameStart == std::string::npos ? 0 : nameStart + 1);
  }
  return outcome(std::rename(source.host.c_str(), destination.c_str()), target);
}

int replaceFile(const std::string& from, const std::string& to) {
  detail::Resolved source, target;
  if (!entryOf(from, source) || !entryOf(to, target)) return -1;
  struct stat info;
  if (lstat(source.host.c_str(), &info) != 0) return missing(source);
  if (S_ISDIR(info.st_mode) || (lstat(target.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
    setDosError(kErrAccess);
    return -1;
  }
  // rename(2) swaps the directory entry at once; an existing name of another letter
  // case was found by resolve and is the one replaced.
  if (outcome(std::rename(source.host.c_str(), target.host.c_str()), target) != 0) return -1;
  // The new entry is only safe once the directory itself is on the disk.
  size_t cut = target.host.find_last_of('/');
  std::string folder = cut == 0 ? std::string("/") : target.host.substr(0, cut);
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    ::close(descriptor);
  }
  return 0;
}

int makeDirectory(const std::string& path) {
  detail::Resolved target;
  if (!entryOf(path, target)) return -1;
  return outcome(mkdir(target.host.c_str(), 0777), target);
}

int removeDirectory(const std::string& path) {
  detail::Resolved target;
  if (!entryOf(path, target)) return -1;
  if (currentDirectoryOfSomeDrive(target.host)) {
    setDosError(kErrRemoveCurrent);
    return -1;
  }
  return outcome(rmdir(target.host.c_str()), target);
}

}  // namespace pc::dos
