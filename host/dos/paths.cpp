// DOS paths on the host's file system: "\" and "/" both separate, "X:" names a mapped
// drive, a leading separator is the host's root, anything else is relative to the
// drive's current directory, and existing components are found without regard to case.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

std::string join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

bool exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

// The entry of `directory` that is `name` without regard to case: the exact name when
// it exists, else the first such entry in byte order; empty when there is none.
std::string findEntry(const std::string& directory, const std::string& name) {
  if (exists(join(directory, name))) return name;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || best > entry->d_name))
      best = entry->d_name;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string hostPath(const std::string& dosPath) {
  std::string device = deviceName(dosPath);
  if (device == "NUL") return "/dev/null";
  if (!device.empty()) {
    setDosError(kErrNoDevice);
    return {};
  }
  detail::Resolved resolved;
  if (!detail::resolve(dosPath, resolved)) return {};
  return resolved.host;
}


namespace detail {

bool resolve(const std::string& dosPath, Resolved& out) {
  int drive = namedDrive(dosPath);
  std::string rest = drive >= 0 ? dosPath.substr(2) : dosPath;
  if (drive < 0) drive = currentDriveIndex();
  std::string base;
  if (!rest.empty() && separator(rest[0])) {
    base = namedDrive(dosPath) >= 0 ? driveRoot(static_cast<char>('A' + drive)) : "/";
  } else {
    base = driveDirectory(drive);
  }
  if (base.empty()) {
    raiseDiskError(drive, kCritNotReady);
    setDosError(kErrNoDevice);
    return false;
  }

  std::vector<std::string> parts;
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = i;
    while (end < rest.size() && !separator(rest[end])) ++end;
    if (end > i) parts.push_back(rest.substr(i, end - i));
    i = end + 1;
  }

  std::string path = base;
  bool found = true;  // every component so far exists
  out.parentExists = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& part = parts[k];
    if (k + 1 == parts.size()) out.parentExists = found;
    if (part == ".") continue;
    if (part == "..") {
      size_t slash = path.find_last_of('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
      continue;
    }
    std::string entry = found ? findEntry(path, part) : std::string();
    if (entry.empty()) {
      found = false;
      entry = part;
    }
    path = join(path, entry);
  }
  out.host = path;
  out.drive = namedDrive(dosPath) >= 0 ? drive : driveOfHostPath(path);
  return true;
}

bool readOnlyFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & S_IWUSR) == 0;
}

}  // namespace detail
}  // namespace host::dos
