// The port bus: a table from port number to (device, base) so that every access is one
// lookup, plus an interrupt window around it.
#include "pc/backend/io.h"

#include <array>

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
  serviceDevices();
  const Decoder& d = bus()[port];
  uint8_t value = d.device ? d.device->readPort(uint16_t(port - d.base)) : 0xFF;
  deliverInterrupts();
  return value;
}

void outPort(uint16_t port, uint8_t value) {
  serviceDevices();
  const Decoder& d = bus()[port];
  if (d.device) d.device->writePort(uint16_t(port - d.base), value);
  deliverInterrupts();
}

}  // namespace pc
