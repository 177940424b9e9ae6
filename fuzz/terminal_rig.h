// What the terminal fuzz targets share: an 80 x 25 text screen on the virtual clock (a
// bell then costs no time) and a count of the bytes the emulations send back to the host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/backend/clock.h"
#include "pc/video.h"
#include "terminal/remote_output.h"
#include "ui/window.h"

namespace fuzzterminal {

inline size_t g_sentBytes = 0;

inline void startTextScreen() {
  pc::useVirtualClock(pc::DateTime{2024, 1, 1, 12, 0, 0, 0, 1});
  pc::setVideoMode(3);
  resetTextState();
  setRemoteSinks([](uint8_t) { ++g_sentBytes; }, [](const char* text) { g_sentBytes += std::strlen(text); });
}

}  // namespace fuzzterminal
