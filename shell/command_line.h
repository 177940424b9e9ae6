// vortel's switches: -J script, -T time of day to wait for, -D entry numbers.
#pragma once
#include <string>
#include <vector>

struct CommandLine {
  std::string scriptName;        // -J; empty: no script
  bool eventGiven = false;       // -T was present
  std::string eventTime;         // its value
  std::vector<int> dialNumbers;  // -D
};

CommandLine readCommandLine(int argc, const char* const* argv);
