/*
 * Turns a digits-only number into a destination by reading the whole table file afresh at each
 * lookup and scanning it from the top. Number and keys are both stripped to bare digits first, so
 * "555-1234" and "5551234" are the same key. A match on the whole number ends the scan, while a
 * match on the part after the last comma is held until the end.
 */
#include "host/lines/dial_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <sstream>

namespace host {
namespace {

// The whole file, when it is a regular file. Opening does not wait (a FIFO or a device
// named DIALTAB.TXT would otherwise hold the dial, and the program, for ever).
bool readRegularFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[4096];
  ssize_t n;
  while (regular && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      regular = false;
      break;
    }
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  return regular;
}

}  // namespace

std::string dialDigits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#') {
      digits.push_back(c);
    } else if (std::string_view(" -()/,Ww@!").find(c) == std::string_view::npos) {
      // One foreign character, such as the dot in a host name, empties the result; dial() relies
      // on this to tell a host from a number.
      return "";
    }
  }
  return digits;
}

bool lookUpDialTable(const std::string& path, const std::string& number,
                     std::string& target) {
  std::string whole = dialDigits(number);
  if (whole.empty() || path.empty()) return false;
  size_t comma = number.rfind(',');
  // For "9,555-1234" whole is 95551234 and tail is 5551234. Without a comma tail is empty and
  // matches nothing, since keys without digits are skipped below.
  std::string tail = comma == std::string::npos ? "" : dialDigits(number.substr(comma + 1));

  std::string text;
  if (!readRegularFile(path, text)) return false;
  std::istringstream file(text);
  std::string line, tailTarget;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string key, value;
    if (!(words >> key >> value) || key[0] == '#') continue;
    std::string digits = dialDigits(key);
    if (digits.empty()) continue;
    if (digits == whole) {
      target = value;
      return true;
    }
    // The first tail match is kept, but a later line that matches the whole number still wins.
    if (digits == tail && tailTarget.empty()) tailTarget = value;
  }
  if (tailTarget.empty()) return false;
  target = tailTarget;
  return true;
}

}  // namespace host
