// A UUCP lock file, as other serial programs use: DIR/LCK..NAME holding the owner's
// pid as ten characters and a newline. A lock whose process is gone is removed.
#pragma once
#include <string>

namespace host {

class UucpLock {
 public:
  UucpLock() = default;
  UucpLock(UucpLock&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  UucpLock& operator=(UucpLock&&) = delete;
  ~UucpLock() { release(); }
  // False with a message when a living process holds the device. A missing or
  // unwritable lock directory is not an error: the device is used unlocked.
  bool acquire(const std::string& directory, const std::string& device, std::string& error);
  void release();
  const std::string& path() const { return path_; }

  // "/dev/ttyS0" -> "LCK..ttyS0", "/dev/pts/3" -> "LCK..pts_3".
  static std::string lockName(const std::string& device);

 private:
  std::string path_;
};

}  // namespace host
