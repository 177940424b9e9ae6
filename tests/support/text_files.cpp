/*
 * Stateless helpers that cut a run's output files into strings a test can compare.
 */
#include "support/text_files.h"

#include <fstream>
#include <sstream>

namespace textfiles {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string asTextModeStores(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> glyphs(const std::string& row) {
  std::vector<std::string> out;
  for (size_t i = 0; i < row.size();) {
    // The mask 0xC0 keeps a byte's top two bits, and 10 there marks a continuation byte, so "║"
    // (E2 95 91) becomes one entry of three bytes.
    size_t n = 1;
    while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(row.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<int> attributes(const std::string& row) {
  std::vector<int> out;
  // Two digits make one cell: "071F" gives 7 and 31, and an unpaired last digit is ignored.
  for (size_t i = 0; i + 1 < row.size(); i += 2) out.push_back(std::stoi(row.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace textfiles
