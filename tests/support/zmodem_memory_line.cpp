/*
 * Feeds the Zmodem frame layer from a MemoryLine in place of a serial port. The scope points one
 * file-wide pointer at the test's line before installing the callbacks, and they all work on that
 * pointer, so scopes can't be nested.
 */
#include "support/zmodem_memory_line.h"

namespace zmodemtest {

namespace {

MemoryLine* g_line = nullptr;

int take() {
  ++g_line->reads;
  if (g_line->input.empty()) return kSilence;
  int c = g_line->input.front();
  g_line->input.pop_front();
  return c;
}

int readTimed(uint16_t) { return take(); }

int readWatched(uint16_t) {
  // Esc wins over a lost carrier, and either hides queued input.
  if (g_line->esc) return -3;
  if (!g_line->carrier) return -2;
  return take();
}

void send(const uint8_t* bytes, int count) {
  g_line->sent.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
}

const ZmodemLineIo kIo = {
    readTimed,
    readWatched,
    send,
    [] {},
    [] { return !g_line->input.empty(); },
    [] { return g_line->esc; },
    [] { return g_line->carrier; },
};

}  // namespace

MemoryLineScope::MemoryLineScope(MemoryLine& line) {
  g_line = &line;
  setZmodemLineIo(&kIo);
}

MemoryLineScope::~MemoryLineScope() {
  setZmodemLineIo(nullptr);
  g_line = nullptr;
}

}  // namespace zmodemtest
