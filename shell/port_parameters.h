// The port-settings dialog (COM port, speed, data bits, parity, stop bits).
#pragma once
#include "serial/uart_driver.h"

// 1 when the user went through every choice (the record is then updated), 0 on Esc
// (the record is unchanged).
int changePortParameters(PortSettings& settings);

// "n:", the speed right-aligned in 6, ",", data bits, ",", parity letter, ",", stop bits,
// each at its column from col (the port number's column), in colour.
void writePortSettings(int col, int row, int color, const PortSettings& settings);
// The speed of a baud index, 0 for an index outside the table.
uint32_t lineSpeed(unsigned baudIndex);
char parityLetter(unsigned parity);
