// The script checker: one pass over a script file, a report line per finding.
#pragma once
#include <string>

// The file name as typed, with ".SCP" appended when it holds no ".".
std::string completeScriptFileName(const std::string& typed);

// Writes the title, checks the file named by argv[1] and writes the summary. Returns
// the exit code: 1 without a name or when the file cannot be opened, else 0.
int runScriptChecker(int argc, char** argv);
