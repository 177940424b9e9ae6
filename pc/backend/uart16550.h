// A 16550A UART: registers +0..+7 with the divisor latch, FIFOs and trigger levels,
// interrupt identification with its priorities, line and modem status with delta bits,
// DTR/RTS/OUT1/OUT2/loopback and scratch. OUT2 gates the IRQ line. Characters move at
// the rate the divisor and character format give, in both directions.
//
// What the model expects of its Line:
// - receive() and modemStatus() are cheap (no system call): do the host work in
//   service(). receive() is asked for the next byte only while the UART has room for
//   it (at most a FIFO's worth ahead of the byte's time on the wire), so bytes that do
//   not fit stay in the Line and nothing is lost.
// - service() runs about once a millisecond while the program is busy, at once when an
//   idle wait ended on host input (a watched descriptor), and whenever nextEventUs() is
//   not after now. A Line with new input or new modem status that no descriptor
//   announces returns a nextEventUs() <= now until its service() has run.
// - transmit() is called when a character's last stop bit has gone out; false keeps
//   the byte in the transmitter, which offers it again a millisecond later.
#pragma once
#include <cstdint>
#include <memory>
#include "pc/backend/device.h"
#include "pc/backend/io.h"
#include "pc/backend/line.h"

namespace pc {

class Uart16550 : public PortDevice, public Device {
 public:
  Uart16550(uint16_t base, int irq);
  ~Uart16550() override;
  // The far end; nullptr leaves the pins floating (no carrier, nothing received).
  void connect(Line* line);
  Line* line() const;

  uint8_t readPort(uint16_t offset) override;
  void writePort(uint16_t offset, uint8_t value) override;
  void service(uint64_t nowUs) override;
  uint64_t nextEventUs() const override;

  uint16_t base() const;
  int irq() const;
  // Time one character takes on the wire at the programmed rate and format.
  uint64_t characterNanos() const;

  // Test options. Forced arrivals: the far end sends at wire rate whether or not there
  // is room, so a character finding the FIFO (or holding register) full is lost and
  // sets overrun in line status. Off by default: then the receiver takes the next byte
  // from the Line only when it has room, and nothing is lost.
  void setArrivalsForced(bool on);
  // A break condition arrives: a 0 character with break and framing error.
  void receiveBreak();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace pc
