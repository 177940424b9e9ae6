// Where the COM ports' UARTs sit: the standard places, and the places the configuration
// jumpers a card to, including ones no serial card can take.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/io.h"
#include "pc/machine.h"
#include "pc/uart16550.h"
#include "support/pc_test_line.h"

namespace {

constexpr uint16_t kScratch = 7;

// A UART answers at base when its scratch register keeps what is written to it.
bool uartAt(uint16_t base) {
  pc::outPort(static_cast<uint16_t>(base + kScratch), 0x5A);
  if (pc::inPort(static_cast<uint16_t>(base + kScratch)) != 0x5A) return false;
  pc::outPort(static_cast<uint16_t>(base + kScratch), 0xA5);
  return pc::inPort(static_cast<uint16_t>(base + kScratch)) == 0xA5;
}

TEST(ComPortPlaces, ThePortAnswersWhereItIsPlaced) {
  pctest::ComPortRig rig(0);
  struct Case {
    uint16_t address;
    int irq;
    bool answers;
  };
  const std::vector<Case> cases = {
      {0x2E8, 5, true},
      {0x100, 7, true},    // the lowest card address
      {0x3F8, 4, true},    // the standard place again
      {0x0F8, 4, false},   // the system board's ports
      {0x000, 4, false},
      {0x400, 4, false},   // beyond the ten address lines a card decodes
      {0x2F8, 3, true},
  };
  uint16_t previous = 0x3F8;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    pc::placeComPort(0, c.address, c.irq);
    EXPECT_EQ(uartAt(c.address), c.answers);
    if (previous != c.address) {
      EXPECT_FALSE(uartAt(previous));
    }
    pc::Uart16550* uart = pc::comPort(0);
    ASSERT_EQ(uart != nullptr, c.answers);
    if (uart) {
      EXPECT_EQ(uart->base(), c.address);
      EXPECT_EQ(uart->irq(), c.irq);
    }
    previous = c.address;
  }
  // The place outlives taking the line off and putting it back.
  pc::installComPort(0, nullptr);
  EXPECT_FALSE(uartAt(0x2F8));
  pc::installComPort(0, &rig.line);
  EXPECT_TRUE(uartAt(0x2F8));
  pc::resetComPortPlaces();
  EXPECT_TRUE(uartAt(0x3F8));
  EXPECT_FALSE(uartAt(0x2F8));
}

}  // namespace
