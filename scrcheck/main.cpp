// scrcheck: reports the syntax errors of a script file without running it.
#include "scrcheck/checker.h"

int main(int argc, char** argv) { return runScriptChecker(argc, argv); }
