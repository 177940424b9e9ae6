// The platform's command-line options ("--home", "--comN", "--drive", "--headless",
// "--keys", "--screen", "--attrs", "--timeout", "--no-meta8", "--command-key",
// "--ice-colors", "--help", "--version"), taken out of argv before the program sees
// its arguments.
#pragma once
#include <string>
#include <vector>

namespace host {

struct Options {
  std::string home;                       // program directory (host path); empty: default
  std::string com[8];                     // line specs; COM1 "modem", others "none"
  std::vector<std::pair<char, std::string>> drives;
  bool headless = false;
  std::string keys, screen, attrs;
  double timeoutSeconds = 0;              // 0 = none
  bool metaCharacters = true;             // 8-bit and U+0080..U+00FF keys read as Alt
  uint8_t commandKey = 0;                 // the command prefix's control character; 0 = none
  bool iceColors = false;                 // the blink bit selects bright backgrounds
};

// The usage text of --help.
extern const char kUsage[];

const Options& options();
// Parses and removes the platform options; returns false (after printing a message)
// on a bad option, and sets exitNow when --help/--version was answered.
bool parseOptions(int& argc, char** argv, bool& exitNow);

}  // namespace host
