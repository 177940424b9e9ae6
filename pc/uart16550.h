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

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace pc
