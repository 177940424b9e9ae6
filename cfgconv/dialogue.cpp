/*
 * Shows the converter's opening text and judges the single key the caller has read, so neither
 * step waits for input.
 */
#include "cfgconv/dialogue.h"

#include "cfgconv/output.h"

void showConverterIntroduction() {
  writeConverterLine("Vortel configuration file converter");
  writeConverterLine("");
  writeConverterLine("Converts Vortel 2.0, 2.01, and 2.02 configuration file");
  writeConverterLine("to format used by Vortel version 2.1");
  writeConverterLine("");
  writeConverterLine("Continue Conversion? Y/N");
}

bool acceptAnswer(int key) {
  const char echo[2] = {static_cast<char>(key), '\0'};
  // The -1 of no key, control codes and 127 upward are not echoed.
  if (key >= 32 && key < 127) writeConverterText(echo);
  writeConverterText("\n");
  return key == 'Y' || key == 'y';
}
