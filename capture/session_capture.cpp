#include "capture/session_capture.h"

namespace {
uint16_t g_state = kCaptureClosed;
std::string g_bytes;
}  // namespace

uint16_t captureState() { return g_state; }
void captureWrite(uint8_t byte) { g_bytes += static_cast<char>(byte); }
int captureShutdown() {
  g_state = kCaptureClosed;
  return 1;
}
void setCaptureState(uint16_t state) { g_state = state; }
const std::string& capturedBytes() { return g_bytes; }
void clearCapturedBytes() { g_bytes.clear(); }
