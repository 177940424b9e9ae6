// Arbitrary remote bytes through terminal type 5, with the user's keys, Alt-C and the
// program's own echo mixed in. After every input the screen in video memory must be the
// one the emulation holds (drawing it again changes nothing), the cursor on the screen,
// and what went back to the host bounded by what came in.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/checks.h"
#include "fuzz/host_backends.h"
#include "fuzz/terminal_rig.h"
#include "pc/video.h"
#include "terminal/unix_host.h"
#include "ui/window.h"

namespace {

uint8_t g_before[pc::kVideoBytes];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzterminal::startTextScreen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetUnixHost();
  // The blank screen a new terminal starts from, in the default colours.
  uint8_t* video = pc::videoMemory();
  for (int i = 0; i < pc::kTextColumns * pc::kTextRows; ++i) {
    video[i * 2] = ' ';
    video[i * 2 + 1] = 0x07;
  }
  gotoXY(1, 1);
  fuzzterminal::g_sentBytes = 0;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    // A byte 0xF5..0xF7 followed by another stands for something the user does, so the
    // host's bytes stay the input's bulk.
    if (b >= 0xF5 && b <= 0xF7 && i + 1 < size) {
      uint8_t arg = data[++i];
      if (b == 0xF5) unixHostKey(arg);
      else if (b == 0xF6) unixHostShow(static_cast<char>(arg));
      else clearUnixHostScreen();
    } else {
      uint8_t passed = unixHostReceive(b);
      fuzzcheck::require(passed == 0 || passed == b);
    }
    fuzzcheck::require(cursorX() >= 1 && cursorX() <= pc::kTextColumns);
    fuzzcheck::require(cursorY() >= 1 && cursorY() <= pc::kTextRows);
  }
  // Replies are short answers to queries; a key sends at most a few bytes.
  fuzzcheck::require(fuzzterminal::g_sentBytes <= 32 * (size + 1));
  std::memcpy(g_before, video, sizeof g_before);
  redrawUnixHostScreen();
  fuzzcheck::require(std::memcmp(g_before, video, sizeof g_before) == 0);
  return 0;
}
