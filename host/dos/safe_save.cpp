// Saving a file so that no crash can leave it missing or half written: a committed
// temporary file, a backup made without moving the old file away, one atomic replace.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

bool exists(const detail::Resolved& file) { return access(file.host.c_str(), F_OK) == 0; }

// Copies `from` to `to` through the DOS file services; true when every byte got there.
bool copyFile(const std::string& from, const std::string& to) {
  File* in = open(from, "rb");
  if (!in) return false;
  File* out = open(to, "wb");
  bool ok = out != nullptr;
  char buffer[8192];
  size_t n;
  while (ok && (n = host::dos::read(in, buffer, sizeof buffer)) > 0)
    ok = host::dos::write(out, buffer, n) == n;
  ok = ok && !host::dos::hasError(in);
  host::dos::close(in);
  if (out) {
    ok = host::dos::commitFile(out) == 0 && ok;
    ok = host::dos::close(out) == 0 && ok;
  }
  return ok;
}

// The old file becomes the backup while it keeps its own name: a second name for the
// same file where the file system has them, else a copy. True when it was made.
bool makeBackup(const detail::Resolved& target, const std::string& path,
                const std::string& backup) {
  detail::Resolved copy;
  if (!detail::resolve(backup, copy)) return false;
  if (exists(copy) && remove(backup) != 0) return false;
  if (link(target.host.c_str(), copy.host.c_str()) == 0) return true;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK &&
      errno != ENOSYS) {
    detail::fail(errno, copy.drive, true);
    return false;
  }
  return copyFile(path, backup);
}

// Writes the whole buffer to a new file and commits it to the disk.
SafeSave writeCommitted(const std::string& path, const void* data, size_t bytes) {
  File* file = open(path, "wb");
  if (!file) return SafeSave::NotCreated;
  bool ok = host::dos::write(file, data, bytes) == bytes && host::dos::commitFile(file) == 0;
  int error = dosError();
  if (host::dos::close(file) != 0) ok = false;
  else if (!ok) setDosError(error);
  return ok ? SafeSave::Saved : SafeSave::NotWritten;
}

}  // namespace

SafeSave saveFileSafely(const std::string& path, const void* data, size_t bytes,
                        const std::string& temporary, const std::string& backup) {
  detail::Resolved target;
  if (!deviceName(path).empty()) {
    setDosError(kErrAccess);
    return SafeSave::NotCreated;
  }
  if (!detail::resolve(path, target)) return SafeSave::NotCreated;
  if (backup.empty() && detail::readOnlyFile(target.host)) {
    setDosError(kErrAccess);
    return SafeSave::NotCreated;
  }
  detail::Resolved scratch;
  if (!detail::resolve(temporary, scratch)) return SafeSave::NotCreated;
  if (exists(scratch)) remove(temporary);  // left by an interrupted save

  SafeSave result = writeCommitted(temporary, data, bytes);
  if (result == SafeSave::Saved) {
    // A backup that cannot be made leaves an older one or none; the save goes on.
    if (!backup.empty() && exists(target)) makeBackup(target, path, backup);
    if (replaceFile(temporary, path) != 0) result = SafeSave::NotReplaced;
  }
  if (result != SafeSave::Saved) {
    int error = dosError();
    if (exists(scratch)) remove(temporary);
    setDosError(error);
  }
  return result;
}

}  // namespace host::dos
