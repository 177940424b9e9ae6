// A notice for unattended waits that appears at a random place in random colours.
#include <cstring>

#include "pc/clock.h"
#include "pc/idle.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

constexpr uint64_t kShowMicros = 15'000'000;

uint32_t g_seed = 1;

// 0..n-1 from a linear congruential generator, as a C library's rand() gives.
int randomBelow(int n) {
  g_seed = g_seed * 1103515245u + 12345u;
  return n > 0 ? static_cast<int>((g_seed >> 16) & 0x7FFF) % n : 0;
}

// A colour low..15 different from `avoid`, drawn at most 100 times.
int colourOtherThan(int low, int avoid) {
  int colour = low + randomBelow(16 - low);
  for (int draws = 1; colour == avoid && draws < 100; ++draws) colour = low + randomBelow(16 - low);
  return colour;
}

}  // namespace

int showFloatingNotice(const char* text, int frameStyle) {
  g_seed = pc::biosTicks() ^ static_cast<uint32_t>(pc::calendarSeconds());
  int length = static_cast<int>(std::strlen(text));
  int back = randomBelow(8);
  int frame = colourOtherThan(1, back);
  int fore = colourOtherThan(0, back);
  int x = randomBelow(69 - length + 1);
  int y = randomBelow(18);
  openWindow(x + 1, y + 1, x + length + 7, y + 5, {.frameStyle = frameStyle, .frameColor = frame, .backColor = back, .foreColor = fore});
  writeCentered(3, -1, text);
  cursorHide();
  int result = 0;
  // A key ends it; otherwise it sleeps until its time is up.
  uint64_t start = pc::timerMicros();
  while (pc::timerMicros() - start < kShowMicros) {
    if (keyPressed()) {
      flushKeyboard();
      result = 1;
      break;
    }
    pc::wakeBy(start + kShowMicros);
  }
  closeWindow();
  return result;
}
