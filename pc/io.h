// The PC's I/O port bus: devices decode ranges of ports; an address with no device
// reads 0xFF, as an empty ISA bus does.
#pragma once
#include <cstdint>

namespace pc {


// Program-side port access. Each access is an interrupt window.
uint8_t inPort(uint16_t port);
void outPort(uint16_t port, uint8_t value);

}  // namespace pc
