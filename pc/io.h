// The PC's I/O port bus: devices decode ranges of ports; an address with no device
// reads 0xFF, as an empty ISA bus does.
#pragma once
#include <cstdint>

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t readPort(uint16_t offset) = 0;
  virtual void writePort(uint16_t offset, uint8_t value) = 0;
};

// Places a device on ports base .. base+count-1 (replacing whatever was there).
void attachPorts(uint16_t base, uint16_t count, PortDevice* device);
void detachPorts(uint16_t base, uint16_t count);
// The device decoding `port`, nullptr for none.
PortDevice* portDevice(uint16_t port);

// Program-side port access. Each access is an interrupt window.
uint8_t inPort(uint16_t port);
void outPort(uint16_t port, uint8_t value);

}  // namespace pc
