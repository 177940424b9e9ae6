// The checker's console output: every line ends "\n\r", written to standard output
// byte for byte.
#pragma once

void writeCheckerText(const char* text);
// One finding: "Line: %4d - \"%-8s\" - %s" with the name cut to 8 characters.
void reportFinding(int lineNumber, const char* name, const char* message);
int findingCount();
