/*
 * Makes a uniquely named directory under /tmp, throwing when that fails, and deletes it with its
 * contents on destruction, ignoring errors.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
  // mkdtemp replaces the six X in place, so name ends up as the real path.
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + name);
  path_ = name;
}

TempDir::~TempDir() { removeTree(path_); }

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace testsupport
