#include "host/lines/dial_table.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <sstream>

namespace host {

std::string dialDigits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#') {
      digits.push_back(c);
    } else if (std::string_view(" -()/,Ww@!").find(c) == std::string_view::npos) {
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
  std::string tail = comma == std::string::npos ? "" : dialDigits(number.substr(comma + 1));

  std::ifstream file(path);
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
    if (digits == tail && tailTarget.empty()) tailTarget = value;
  }
  if (tailTarget.empty()) return false;
  target = tailTarget;
  return true;
}

}  // namespace host
