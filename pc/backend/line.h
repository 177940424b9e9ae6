// The far end of a COM port: what is wired to a UART's pins. The UART model paces
// characters at the programmed rate; a Line only moves bytes and signals.
#pragma once
#include <cstdint>
#include "pc/backend/device.h"

namespace pc {

// Modem-status input pins, with the bit values of the UART's modem-status register.
constexpr uint8_t kCts = 0x10, kDsr = 0x20, kRi = 0x40, kDcd = 0x80;

class Line {
 public:
  virtual ~Line() = default;
  // The program changed speed or character format (parity 'N','O','E','M','S').
  virtual void setFormat(uint32_t bitsPerSecond, int dataBits, char parity, int stopBits) {}
  virtual void setModemControl(bool dtr, bool rts) {}
  virtual void setBreak(bool on) {}
  virtual uint8_t modemStatus() = 0;
  // Next byte from the far end, or -1 when none is ready now.
  virtual int receive() = 0;
  // One byte to the far end; false when it cannot take it yet (the UART keeps it).
  virtual bool transmit(uint8_t byte) = 0;
  // The UART has sent every character it was given: a line that gathers output to
  // write it in larger pieces should write it now, as nothing follows at once.
  virtual void transmitterEmpty() {}
  // Own work: sockets, child processes, modem timers.
  virtual void service(uint64_t nowUs) {}
  // A change made outside service() (by a test, say) that brings this earlier must be
  // followed by pc::linesChanged(), or interrupt windows keep the time they last saw.
  virtual uint64_t nextEventUs() const { return kNoEvent; }
  // Text for the user at start (for example a pty's slave name); empty for none.
  virtual const char* describe() const { return ""; }
};

// Some Line's next event moved earlier from outside its service(): every device is asked
// again at the next window.
void linesChanged();

// The terminal the program says it emulates now (pc/terminal_name.h); "UNKNOWN" when
// it has said nothing.
const char* terminalName();

}  // namespace pc
