// The devices' side of the I/O port bus: devices decode ranges of ports.
#pragma once
#include <cstdint>

#include "pc/io.h"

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

}  // namespace pc
