// termios details of tty lines, visible for tests.
#pragma once
#include <cstdint>

namespace host {

// The c_cflag bits (CSIZE, PARENB, PARODD, CMSPAR, CSTOPB) for a character format;
// parity is 'N', 'O', 'E', 'M' or 'S'.
unsigned ttyFormatFlags(int dataBits, char parity, int stopBits);

}  // namespace host
