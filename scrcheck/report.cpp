/*
 * Formats each finding into a fixed buffer, writes it to standard output and counts it; errors and
 * warnings share the count the summary prints.
 */
#include "scrcheck/report.h"

#include <cstdio>
#include <cstring>

namespace {

int g_findings = 0;

}  // namespace

void writeCheckerText(const char* text) {
  std::fwrite(text, 1, std::strlen(text), stdout);
}

void reportFinding(int lineNumber, const char* name, const char* message) {
  char line[160];
  std::snprintf(line, sizeof line, "Line: %4d - \"%-8.8s\" - %s\n\r", lineNumber, name,
                message);
  writeCheckerText(line);
  ++g_findings;
}

int findingCount() { return g_findings; }
