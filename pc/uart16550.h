// A 16550A UART: registers +0..+7 with the divisor latch, FIFOs and trigger levels,
// interrupt identification with its priorities, line and modem status with delta bits,
// DTR/RTS/OUT1/OUT2/loopback and scratch. OUT2 gates the IRQ line. Characters move at
// the rate the divisor and character format give, in both directions.
#pragma once
#include <cstdint>
#include <memory>
#include "pc/device.h"
#include "pc/io.h"
#include "pc/line.h"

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
