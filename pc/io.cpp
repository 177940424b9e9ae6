// The port bus: a table from port number to (device, base) so that every access is one
// lookup, plus an interrupt window around it.
#include "pc/backend/io.h"

#include <array>

#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/interrupts.h"

namespace pc {
namespace {

struct Decoder {
  PortDevice* device = nullptr;
  uint16_t base = 0;
};

// Constant-initialised, so devices may attach from static initialisers.
std::array<Decoder, 0x10000> g_bus;

std::array<Decoder, 0x10000>& bus() { return g_bus; }

// The moment of the access in progress (its window read the clock), 0 outside one.
uint64_t g_accessUs = 0;
int g_accessDepth = 0;

struct Access {
  Access() {
    uint64_t now = serviceDevices();
    if (g_accessDepth++ == 0) g_accessUs = now;
  }
  ~Access() {
    if (--g_accessDepth == 0) g_accessUs = 0;
  }
};

}  // namespace

void attachPorts(uint16_t base, uint16_t count, PortDevice* device) {
  for (uint32_t port = base; port < uint32_t(base) + count && port < 0x10000; ++port)
    bus()[port] = Decoder{device, base};
}

void detachPorts(uint16_t base, uint16_t count) {
  for (uint32_t port = base; port < uint32_t(base) + count && port < 0x10000; ++port)
    bus()[port] = Decoder{};
}

PortDevice* portDevice(uint16_t port) { return bus()[port].device; }

// Devices are brought up to date before the access and interrupts the access raised are
// delivered after it, as a CPU takes them between instructions.
uint8_t inPort(uint16_t port) {
  uint8_t value = 0xFF;
  {
    Access access;
    const Decoder& d = bus()[port];
    if (d.device) value = d.device->readPort(uint16_t(port - d.base));
  }
  deliverInterrupts();
  return value;
}

void outPort(uint16_t port, uint8_t value) {
  {
    Access access;
    const Decoder& d = bus()[port];
    if (d.device) d.device->writePort(uint16_t(port - d.base), value);
  }
  deliverInterrupts();
}

uint64_t accessMicros() { return g_accessDepth > 0 ? g_accessUs : monotonicMicros(); }

}  // namespace pc
