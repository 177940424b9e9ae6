// Running a companion program (scrcheck, cfgconv) from the build's bin directory in a
// scratch directory, with given standard input, collecting its output and exit code.
#pragma once
#include <string>
#include <vector>

#include "support/text_files.h"
#include "support/temp_dir.h"

namespace companions {

struct RunResult {
  int exitCode = -1;             // -1 when it did not exit normally
  std::string output;            // standard output, byte for byte
};

// The scratch directory a companion runs in.
class ScratchDirectory : public testsupport::TempDir {
 public:
  ScratchDirectory() : TempDir("vortel-comp") {}
};

// Runs VORTEL_BIN_DIR/program with the arguments in directory `cwd`; `input` is its
// standard input (a pipe, not a terminal). Killed after 20 s.
RunResult runCompanion(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& cwd, const std::string& input = "");

// The same on a pseudo-terminal: `keys` are typed after the first output appears.
RunResult runCompanionOnTerminal(const std::string& program, const std::string& cwd,
                                 const std::string& keys);

using textfiles::readFile;
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

}  // namespace companions
