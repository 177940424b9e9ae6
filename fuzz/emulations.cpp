// Arbitrary remote bytes through every receive function and arbitrary scan codes through
// every key map. The first byte picks the starting terminal type; the parsers' escape
// state is carried across type changes, which happen every few hundred bytes, as a
// remote's data meets a user switching emulations.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/checks.h"
#include "fuzz/host_backends.h"
#include "fuzz/terminal_rig.h"
#include "pc/video.h"
#include "terminal/emulation.h"
#include "terminal/escape_collector.h"
#include "ui/window.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzterminal::startTextScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  resetEmulations();
  setTextAttribute(0x07);
  gotoXY(1, 1);  // the screen's contents do not matter; clearing it would cost most of a run
  int type = data[0] % (kTerminalTypeCount + 1);  // one past the last: an unknown type
  for (size_t i = 1; i < size; ++i) {
    if (i % 256 == 0) type = data[i] % (kTerminalTypeCount + 1);
    emulationReceive(type, data[i]);
    fuzzcheck::require(cursorX() >= 1 && cursorX() <= pc::kTextColumns);
    fuzzcheck::require(cursorY() >= 1 && cursorY() <= pc::kTextRows);
  }
  fuzzcheck::require(std::strlen(escapeText()) <= static_cast<size_t>(kEscapeTextLimit));
  for (size_t i = 0; i < size && i < 64; ++i) emulationKey(static_cast<int>(i % kTerminalTypeCount), data[i]);
  return 0;
}
