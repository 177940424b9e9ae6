// Interrupt flag, vector table and the first 8259 in fully nested mode. Request lines are
// level-sensitive: a line that stays raised is delivered again once its in-service bit
// is cleared, so a device with several causes is served cause by cause.
#include "pc/backend/interrupts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/backend/device.h"
#include "pc/backend/io.h"

namespace pc {
namespace {

// Deliveries in one window: a handler that never clears its device's request cannot
// hang the program, it only gets one window's worth of calls.
constexpr int kMaxDeliveriesPerWindow = 64;
// Nested handlers (a handler enabling interrupts lets higher priorities in).
constexpr int kMaxNesting = 16;

struct Controller : PortDevice {
  uint8_t mask = 0xFF;        // IMR
  uint8_t inService = 0;      // ISR
  bool readInService = false; // OCW3 selects ISR (else IRR) for reads of port 0x20
  std::array<std::vector<const void*>, 8> sources;
  uint8_t raised = 0;         // IRR: the lines with at least one source up

  uint8_t requests() const { return raised; }

  uint8_t readPort(uint16_t offset) override {
    if (offset == 1) return mask;
    return readInService ? inService : requests();
  }

  void writePort(uint16_t offset, uint8_t value) override {
    if (offset == 1) {
      mask = value;
      return;
    }
    if (value == 0x20) {                       // non-specific EOI: highest priority first
      if (inService) inService = uint8_t(inService & (inService - 1));
    } else if ((value & 0xF8) == 0x60) {       // specific EOI
      inService = uint8_t(inService & ~(1u << (value & 7)));
    } else if ((value & 0x18) == 0x08) {       // OCW3: register read select
      if (value & 0x02) readInService = value & 0x01;
    }
  }
};

Controller g_pic;
std::array<InterruptHandler, 256> g_vectors{};
bool g_interruptsEnabled = true;
int g_nesting = 0;

const bool g_attached = (attachPorts(0x20, 2, &g_pic), true);

// The unmasked request of highest priority above everything in service, -1 for none.
int nextRequest() {
  uint8_t ready = uint8_t(g_pic.raised & ~g_pic.mask);
  if (!ready) return -1;
  // Fully nested: only priorities above the highest one in service (lower numbers).
  uint8_t above = g_pic.inService ? uint8_t((g_pic.inService & -g_pic.inService) - 1) : 0xFF;
  ready &= above;
  for (int irq = 0; irq < 8; ++irq)
    if ((ready & (1u << irq)) && g_vectors[irq + 8]) return irq;
  return -1;
}

}  // namespace

void disableInterrupts() { g_interruptsEnabled = false; }

void enableInterrupts() {
  g_interruptsEnabled = true;
  interruptWindow();
}

bool interruptsEnabled() { return g_interruptsEnabled; }

InterruptHandler getVector(uint8_t number) { return g_vectors[number]; }
void setVector(uint8_t number, InterruptHandler handler) { g_vectors[number] = handler; }

void setIrqLine(int irq, bool raised) { setIrqLine(irq, raised, nullptr); }

void setIrqLine(int irq, bool raised, const void* source) {
  if (irq < 0 || irq > 7) return;
  auto& list = g_pic.sources[irq];
  auto it = std::find(list.begin(), list.end(), source);
  if (raised == (it != list.end())) return;
  if (raised)
    list.push_back(source);
  else
    list.erase(it);
  uint8_t bit = uint8_t(1u << irq);
  g_pic.raised = list.empty() ? uint8_t(g_pic.raised & ~bit) : uint8_t(g_pic.raised | bit);
}

void deliverInterrupts() {
  if (!g_interruptsEnabled || g_nesting >= kMaxNesting) return;
  for (int delivered = 0; delivered < kMaxDeliveriesPerWindow; ++delivered) {
    int irq = nextRequest();
    if (irq < 0) return;
    g_pic.inService |= uint8_t(1u << irq);
    // As INT does: interrupts off for the handler, the flag restored by its return.
    g_interruptsEnabled = false;
    ++g_nesting;
    noteActivity();
    enterInterruptHandler();
    g_vectors[irq + 8]();
    leaveInterruptHandler();
    --g_nesting;
    g_interruptsEnabled = true;
  }
}

void interruptWindow() {
  serviceDevices();
  deliverInterrupts();
}

void resetInterrupts() {
  (void)g_attached;
  attachPorts(0x20, 2, &g_pic);
  g_vectors.fill(nullptr);
  g_pic.mask = 0xFF;
  g_pic.inService = 0;
  g_pic.readInService = false;
  for (auto& list : g_pic.sources) list.clear();
  g_pic.raised = 0;
  g_interruptsEnabled = true;
  for (; g_nesting > 0; --g_nesting) leaveInterruptHandler();
}

}  // namespace pc
