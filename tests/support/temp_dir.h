// The one temporary-directory helper of the tests: a fresh directory under /tmp, removed
// with everything in it when the object goes.
#pragma once
#include <string>

namespace testsupport {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "vortel");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Removes a file or a directory with everything in it; nothing when it is not there.
void removeTree(const std::string& path);

}  // namespace testsupport
