/*
 * Scans the arguments once from left to right and gathers what the known switches carry, ignoring
 * the rest. A value may be attached to its switch or follow as the next argument, and i moves past
 * the values taken. A repeated switch replaces its earlier value.
 */
#include "shell/command_line.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr size_t kArgumentLength = 128;

std::string argumentAt(const char* const* argv, int i) {
  std::string arg = argv[i] ? argv[i] : "";
  if (arg.size() > kArgumentLength) arg.resize(kArgumentLength);
  return arg;
}

bool isSwitch(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// Entry numbers of at most three characters; longer ones are skipped.
void addDialNumber(std::vector<int>& numbers, const std::string& text) {
  if (!text.empty() && text.size() <= 3) numbers.push_back(std::atoi(text.c_str()));
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argumentAt(argv, i);
    if (!isSwitch(arg) || arg.size() < 2) continue;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    if (letter != 'J' && letter != 'T' && letter != 'D') continue;
    std::string value = arg.substr(2);
    bool nextIsValue = i + 1 < argc && !isSwitch(argumentAt(argv, i + 1));
    if (letter == 'D') {
      line.dialNumbers.clear();
      addDialNumber(line.dialNumbers, value);
      // With -D12 7 1234 -Jlog the list becomes 12 and 7: 1234 is too long and -Jlog ends the run.
      for (; i + 1 < argc && !isSwitch(argumentAt(argv, i + 1)); ++i)
        addDialNumber(line.dialNumbers, argumentAt(argv, i + 1));
      continue;
    }
    if (value.empty() && nextIsValue) value = argumentAt(argv, ++i);
    if (letter == 'J') {
      line.scriptName = value;
    } else {
      // Set apart from the time, since -T without a value still counts as given.
      line.eventGiven = true;
      line.eventTime = value;
    }
  }
  return line;
}
