#include "pc/backend/keyboard.h"

#include "pc/backend/device.h"
#include "pc/backend/interrupts.h"

namespace pc {
namespace {

// Room for 15 keys, as the BIOS buffer has (one slot stays free).
constexpr int kSlots = 16;
uint16_t g_keys[kSlots];
int g_head = 0, g_tail = 0;
uint8_t g_flags = 0;
void (*g_source)() = nullptr;
void (*g_waitHook)() = nullptr;
uint8_t g_commandPrefix = 0;

bool empty() { return g_head == g_tail; }

// Serves interrupts, then lets the key source offer a key when none is buffered.
bool poll() {
  interruptWindow();
  if (empty() && g_source) g_source();
  return !empty();
}

}  // namespace

// A look that finds nothing sleeps only when nothing else happened since the last
// idle look, so a program draining received bytes between key checks never waits.
bool keyWaiting() {
  if (poll()) return true;
  idlePoll();
  return poll();
}

uint16_t readKey() {
  bool hooked = false;
  while (!poll()) {
    if (!hooked && g_waitHook) g_waitHook();
    hooked = true;
    idleWait();
  }
  noteActivity();
  uint16_t key = g_keys[g_head];
  g_head = (g_head + 1) % kSlots;
  if (empty()) g_flags = 0;
  return key;
}

uint8_t shiftFlags() { return g_flags; }

bool pushKey(uint8_t scan, uint8_t character) {
  int next = (g_tail + 1) % kSlots;
  if (next == g_head) return false;
  g_keys[g_tail] = static_cast<uint16_t>(scan << 8 | character);
  g_tail = next;
  return true;
}

bool keyBufferEmpty() { return empty(); }
bool keyInBuffer() { return !empty(); }
void setShiftFlags(uint8_t flags) { g_flags = flags; }

void clearKeyBuffer() {
  g_head = g_tail = 0;
  g_flags = 0;
}

void setKeySource(void (*source)()) { g_source = source; }
void setKeyWaitHook(void (*hook)()) { g_waitHook = hook; }
void setCommandPrefixKey(uint8_t key) { g_commandPrefix = key; }
uint8_t commandPrefixKey() { return g_commandPrefix; }

}  // namespace pc
