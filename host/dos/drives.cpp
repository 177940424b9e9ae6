// Drives mapped to host directories, the current drive and each drive's current
// directory, and free disk space.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

constexpr int kDrives = 26;
constexpr int kDriveC = 2;

// An empty root alone marks a drive as unmapped, so callers test that before they use `current`.
struct Drive {
  std::string root;       // host directory; empty when unmapped
  std::string current;    // host directory
};

struct Drives {
  Drive drive[kDrives];
  int current = kDriveC;
};

std::string processDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// Absolute and without symbolic links where it exists (so that it compares with the
// process's working directory), without a trailing "/" (except the root itself).
std::string cleanHostDirectory(std::string path) {
  // Empty must stay empty: made absolute, it would turn an unmapped drive into a mapped one.
  if (path.empty()) return path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  // Reached with a relative path when realpath fails, for example because the directory does not
  // exist.
  if (path[0] != '/') path = processDirectory() + "/" + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Set up on first use: C: is the home directory, and the current directory of the
// current drive is where the process started. Never destroyed: exit handlers save files
// through these paths whenever they run.
Drives& drives() {
  static Drives* table = [] {
    auto* t = new Drives;
    t->drive[kDriveC].root = cleanHostDirectory(homeDirectory());
    t->drive[kDriveC].current = processDirectory();
    return t;
  }();
  return *table;
}

// Either case is accepted: 'c' and 'C' both give 2, while '1' gives -1.
int driveIndex(char letter) {
  int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// Compares whole path components: with root /home/al, /home/al/x is inside but /home/alice is not,
// as the character after the root must be '/'. The root "/" needs its own case because it already
// ends in the slash.
bool inside(const std::string& path, const std::string& root) {
  if (root == "/") return path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

void mapDrive(char letter, const std::string& hostDirectory) {
  int index = driveIndex(letter);
  if (index < 0) return;
  Drive& d = drives().drive[index];
  d.root = cleanHostDirectory(hostDirectory);
  // Remapping the current drive keeps its working directory, even if that now lies outside the new
  // root. Other drives restart at their new root, and unmapping clears both fields.
  if (index != drives().current || d.current.empty() || d.root.empty()) d.current = d.root;
}

bool driveMapped(char letter) {
  int index = driveIndex(letter);
  return index >= 0 && !drives().drive[index].root.empty();
}

std::string driveRoot(char letter) {
  int index = driveIndex(letter);
  return index < 0 ? std::string() : drives().drive[index].root;
}

std::string hostCurrentDirectory() { return drives().drive[drives().current].current; }

int currentDrive() { return drives().current; }

// Drive numbers start at 0 = A: here. A refused drive leaves the current one as it was.
int setCurrentDrive(int drive) {
  if (drive < 0 || drive >= kDrives || drives().drive[drive].root.empty()) {
    setDosError(kErrNoDevice);
    return -1;
  }
  drives().current = drive;
  return 0;
}

std::string currentDirectory() {
  const Drive& d = drives().drive[drives().current];
  // Outside the drive's root there is no DOS spelling, so the host path is returned unchanged.
  if (d.root.empty() || !inside(d.current, d.root)) return d.current;
  std::string text(1, static_cast<char>('A' + drives().current));
  text += ":\\";
  std::string rest = d.current.substr(d.root.size());
  size_t start = rest.find_first_not_of('/');
  if (start != std::string::npos) {
    for (char c : rest.substr(start)) text += c == '/' ? '\\' : c;
  }
  return text;
}

int changeDirectory(const std::string& path) {
  int drive = detail::namedDrive(path);
  // A path with a drive letter changes that drive's directory without selecting the drive, as DOS
  // does.
  if (drive < 0) drive = drives().current;
  detail::Resolved target;
  if (!detail::resolve(path, target)) return -1;
  struct stat info;
  if (stat(target.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    setDosError(kErrNoPath);
    return -1;
  }
  // Stored only once the target is known to be a directory, so a failed change keeps the old one.
  drives().drive[drive].current = target.host;
  return 0;
}

int64_t freeSpace(int drive) {
  // Numbering differs from setCurrentDrive: 0 is the current drive and 1 is A:, so 3 gives index
  // 2, which is C:.
  int index = drive == 0 ? drives().current : drive - 1;
  if (index < 0 || index >= kDrives) {
    setDosError(kErrNoDevice);
    return -1;
  }
  const Drive& d = drives().drive[index];
  if (d.root.empty()) {
    detail::raiseDiskError(index, detail::kCritNotReady);
    setDosError(kErrNoDevice);
    return -1;
  }
  struct statvfs info;
  // The current directory may have been removed, so the root is tried before giving up; errno then
  // belongs to the second call.
  if (statvfs(d.current.c_str(), &info) != 0 && statvfs(d.root.c_str(), &info) != 0)
    return detail::fail(errno, index, false);
  // Both factors are widened before multiplying so that large disks do not overflow a narrower
  // type.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

namespace detail {

int namedDrive(const std::string& dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') return driveIndex(dosPath[0]);
  return -1;
}

int currentDriveIndex() { return drives().current; }

std::string driveDirectory(int drive) {
  if (drive < 0 || drive >= kDrives) return {};
  const Drive& d = drives().drive[drive];
  return d.root.empty() ? std::string() : d.current;
}

// Roots may nest: with C: at /home/u and D: at /home/u/games, the path /home/u/games/a belongs to
// D:. When two roots are equal, the strict comparison keeps the lower letter.
int driveOfHostPath(const std::string& hostPath) {
  int best = -1;
  size_t bestLength = 0;
  for (int i = 0; i < kDrives; ++i) {
    const std::string& root = drives().drive[i].root;
    if (!root.empty() && !hostPath.empty() && inside(hostPath, root) &&
        (best < 0 || root.size() > bestLength)) {
      best = i;
      bestLength = root.size();
    }
  }
  return best < 0 ? drives().current : best;
}

}  // namespace detail
}  // namespace host::dos
