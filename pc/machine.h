// Assembly of the PC: which UART sits where, and the standard COM port addresses.
#pragma once
#include <cstdint>
#include "pc/line.h"

namespace pc {

constexpr uint16_t kComAddresses[8] = {0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x3E8, 0x2E8, 0x3E8, 0x2E8};
constexpr int kComIrqs[8] = {4, 3, 4, 3, 2, 2, 5, 5};

// Puts a UART for COM (index 0..7) at its address and IRQ (the standard ones unless
// placeComPort chose others) with the far end line (owned by the caller); nullptr
// removes it, so the address reads 0xFF again.
void installComPort(int index, Line* line);
void removeAllComPorts();

// Sets the address and IRQ line COM (index 0..7)'s card is jumpered to, moving its UART
// if one is installed. A serial card decodes ten address lines and the system board
// owns the first 256 ports, so a UART answers only at 100h..3F8h; elsewhere the port
// has no UART until it is placed again. The choice outlives removing and installing.
void placeComPort(int index, uint16_t address, int irq);
// Back to the standard addresses and IRQs (tests).
void resetComPortPlaces();

class Uart16550;
// The UART installed for COM (index 0..7), nullptr for none.
Uart16550* comPort(int index);

}  // namespace pc
