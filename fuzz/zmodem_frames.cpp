// The Zmodem header and subpacket readers against arbitrary line bytes: every result is
// one the callers handle, a subpacket never exceeds its maximum, the subpacket status
// matches its result, and the input is always consumed (no reader loops without
// reading). The same bytes sent as a subpacket, with the flags of the first byte, read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "checks.h"
#include "transfer/transfer_values.h"
#include "transfer/zmodem_frame.h"
#include "transfer/dispatcher.h"

namespace {

using fuzzcheck::require;

const uint8_t* g_data = nullptr;
size_t g_size = 0, g_at = 0;
std::vector<uint8_t> g_sent;
bool g_esc = false, g_carrier = true;

int take() { return g_at < g_size ? g_data[g_at++] : -1; }

const ZmodemLineIo kIo = {
    [](uint16_t) { return take(); },
    [](uint16_t) {
      if (g_at >= g_size) return g_esc ? -3 : g_carrier ? -1 : -2;
      return take();
    },
    [](const uint8_t* b, int n) { g_sent.insert(g_sent.end(), b, b + n); },
    [] {},
    [] { return g_at < g_size; },
    [] { return g_esc; },
    [] { return g_carrier; },
};

// Any type byte of a header with a good check is returned; callers treat unknown ones
// as anything else.
bool isHeaderResult(int r) { return (r >= 0 && r <= 0xFF) || (r >= -6 && r <= -1 && r != -4); }

bool isSubpacketResult(int r) {
  return (r >= kGotCrcE && r <= kGotCrcW) || r == ZCAN || r == -1 || r == -2 || r == -3 ||
         r == -5;
}

void readFrames(int maximum) {
  uint8_t buffer[1100];
  size_t rounds = 0;
  while (g_at < g_size) {
    size_t before = g_at;
    int r = receiveHeader();
    require(isHeaderResult(r));
    if (r == ZDATA || r == ZFILE || r == ZSINIT || r == ZCOMMAND) {
      int count = -7, status = 12345;
      int s = receiveDataSubpacket(buffer, maximum, count, status);
      require(isSubpacketResult(s));
      require(count >= 0 && count <= maximum);
      if (s >= kGotCrcE) require(status == 12345);
      else require(status == 7 || status == -12 || status == -13 || status == -18 ||
                   status == -19 || status == -22);
    }
    require(g_at > before || g_at >= g_size || r == -3 || r == -2);
    if (r == -3 || r == -2) break;
    require(++rounds <= g_size + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t flags = data[0];
  ZmodemSettings settings{};
  settings.zmodemCrc32 = flags & 1;
  setCurrentLineSpeed((flags & 2) ? 300 : 9600);  // small garbage budgets
  zmodemInit(settings);
  setZmodemLineIo(&kIo);
  zmodemLink().escapeAllControls = flags & 4;
  g_esc = flags & 8;
  g_carrier = !(flags & 16);
  int maximum = (flags & 32) ? 32 : 1024;

  g_data = data + 1;
  g_size = size - 1;
  g_at = 0;
  readFrames(maximum);

  // The input as a subpacket of its own, read back through the reader.
  size_t length = size - 1 > 1024 ? 1024 : size - 1;
  g_sent.clear();
  zmodemLink().useCrc32 = flags & 1;
  sendDataSubpacket(data + 1, int(length), ZCRCG);
  std::vector<uint8_t> wire = g_sent;
  g_data = wire.data();
  g_size = wire.size();
  g_at = 0;
  g_esc = false;
  g_carrier = true;
  zmodemLink().rxFrameKind = (flags & 1) ? ZBIN32 : ZBIN;
  uint8_t back[1024];
  int count = 0, status = 0;
  require(receiveDataSubpacket(back, 1024, count, status) == kGotCrcG);
  require(size_t(count) == length && std::memcmp(back, data + 1, length) == 0);
  setZmodemLineIo(nullptr);
  return 0;
}
