// Where the COM cards are jumpered. The program's configuration names the address and
// IRQ of each COM port; the user sets a card's jumpers to match, and the program tells
// the machine so when it applies the configuration (this call stands for the jumpers).
#pragma once
#include <cstdint>

namespace pc {

// Sets the address and IRQ line COM (index 0..7)'s card is jumpered to, moving its UART
// if one is installed. A serial card decodes ten address lines and the system board
// owns the first 256 ports, so a UART answers only at 100h..3F8h; elsewhere the port
// has no UART until it is placed again. The choice outlives removing and installing.
void placeComPort(int index, uint16_t address, int irq);

}  // namespace pc
