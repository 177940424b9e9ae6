/*
 * Repeatable file contents, a reader for key=number reports and file time access, without shared
 * state.
 */
#include "support/transfer_data.h"

#include <sys/stat.h>
#include <utime.h>

#include <random>

namespace transfertest {

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

long reported(const std::string& report, const std::string& key) {
  // The space and '=' stop a key from matching the tail of a longer one; the +2 below skips both,
  // so " lost=12" is read from index 6.
  size_t at = report.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::stol(report.substr(at + key.size() + 2));
}

long modifiedTime(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

void setModifiedTime(const std::string& path, long seconds) {
  struct utimbuf times{seconds, seconds};
  utime(path.c_str(), &times);
}

}  // namespace transfertest
