/*
 * Unformatted output through stdio, so a percent sign prints as itself.
 */
#include "cfgconv/output.h"

#include <cstdio>
#include <cstring>

void writeConverterText(const char* text) {
  std::fwrite(text, 1, std::strlen(text), stdout);
}

void writeConverterLine(const char* text) {
  writeConverterText(text);
  writeConverterText("\n");
}
