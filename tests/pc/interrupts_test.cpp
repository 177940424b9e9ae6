// The 8259 at ports 0x20/0x21, vectors and cli/sti with delivery at interrupt windows.
#include "pc/backend/interrupts.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/io.h"

namespace {

// What the handlers saw, in order: "<irq><flag>" per entry, flag 'i' when interrupts
// were enabled inside the handler.
std::string g_log;
bool g_lowerOnEntry = true;  // the handler serves its device (lowers the line)
bool g_sendEoi = true;
int g_nestIrq = -1;          // raise this line and enable interrupts inside IRQ 4's handler

void serve(int irq) {
  g_log += char('0' + irq);
  g_log += pc::interruptsEnabled() ? 'i' : '-';
  if (g_lowerOnEntry) pc::setIrqLine(irq, false);
  if (irq == 4 && g_nestIrq >= 0) {
    pc::setIrqLine(g_nestIrq, true);
    pc::enableInterrupts();
    g_log += '.';
    pc::disableInterrupts();
  }
  if (g_sendEoi) pc::outPort(0x20, 0x20);
}

template <int Irq>
void handler() { serve(Irq); }

class InterruptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::resetInterrupts();
    g_log.clear();
    g_lowerOnEntry = g_sendEoi = true;
    g_nestIrq = -1;
    pc::setVector(8 + 3, handler<3>);
    pc::setVector(8 + 4, handler<4>);
    pc::setVector(8 + 5, handler<5>);
  }
  void TearDown() override { pc::resetInterrupts(); }
  static uint8_t inService() {
    pc::outPort(0x20, 0x0B);
    uint8_t v = pc::inPort(0x20);
    pc::outPort(0x20, 0x0A);
    return v;
  }
};

TEST_F(InterruptsTest, VectorsAndMaskRegister) {
  EXPECT_EQ(pc::getVector(12), handler<4>);
  EXPECT_EQ(pc::getVector(0x24), nullptr);
  EXPECT_EQ(pc::inPort(0x21), 0xFF);
  for (int v : {0x00, 0xEF, 0x5A, 0xFF}) {
    pc::outPort(0x21, uint8_t(v));
    EXPECT_EQ(pc::inPort(0x21), v);
  }
}

TEST_F(InterruptsTest, DeliveredAtWindowsWhenUnmaskedAndEnabled) {
  pc::setIrqLine(4, true);
  pc::interruptWindow();
  EXPECT_EQ(g_log, "");                 // masked
  EXPECT_EQ(pc::inPort(0x20) & 0x10, 0x10);  // but requested (IRR)
  pc::disableInterrupts();
  pc::outPort(0x21, 0xEF);
  pc::interruptWindow();
  EXPECT_EQ(g_log, "");                 // interrupts disabled
  pc::enableInterrupts();               // sti is a window
  EXPECT_EQ(g_log, "4-");               // handler runs with interrupts off
  EXPECT_TRUE(pc::interruptsEnabled()); // and the flag comes back on return
  pc::interruptWindow();
  EXPECT_EQ(g_log, "4-");               // the line was lowered: once only
}

TEST_F(InterruptsTest, LevelSensitiveAndNeverReentered) {
  pc::outPort(0x21, 0x00);
  g_lowerOnEntry = false;
  g_sendEoi = false;
  pc::setIrqLine(5, true);
  pc::interruptWindow();
  pc::interruptWindow();
  EXPECT_EQ(g_log, "5-");               // in service: not again
  EXPECT_EQ(inService(), 0x20);
  g_sendEoi = true;
  g_lowerOnEntry = true;
  pc::outPort(0x20, 0x20);              // EOI: the line is still raised, so once more
  EXPECT_EQ(g_log, "5-5-");
  EXPECT_EQ(inService(), 0x00);
  // A handler that acknowledges but never clears its device is bounded per window.
  g_lowerOnEntry = false;
  g_log.clear();
  pc::setIrqLine(3, true);
  pc::interruptWindow();
  EXPECT_GT(g_log.size(), 2u);
  EXPECT_LE(g_log.size(), 2u * 64);
}

TEST_F(InterruptsTest, NonSpecificEoiClearsHighestPriority) {
  pc::outPort(0x21, 0x00);
  g_sendEoi = false;
  pc::setIrqLine(5, true);
  pc::interruptWindow();
  pc::setIrqLine(3, true);              // higher priority nests over 5
  pc::interruptWindow();
  EXPECT_EQ(g_log, "5-3-");
  EXPECT_EQ(inService(), 0x28);
  pc::outPort(0x20, 0x20);
  EXPECT_EQ(inService(), 0x20);
  pc::outPort(0x20, 0x65);              // specific EOI for 5
  EXPECT_EQ(inService(), 0x00);
}

TEST_F(InterruptsTest, HandlerEnablingInterruptsLetsHigherPrioritiesIn) {
  pc::outPort(0x21, 0x00);
  struct Case {
    int nest;
    const char* log;
  } cases[] = {
      {3, "4-3-.5-"},   // IRQ 3 outranks 4: served inside 4's handler
      {5, "4-.5-"},     // IRQ 5 waits for 4's end of interrupt
  };
  for (const Case& c : cases) {
    g_log.clear();
    g_nestIrq = c.nest;
    pc::setIrqLine(4, true);
    if (c.nest == 3) pc::setIrqLine(5, true);
    pc::interruptWindow();
    EXPECT_EQ(g_log, c.log) << c.nest;
    EXPECT_EQ(inService(), 0x00);
  }
}

TEST_F(InterruptsTest, SharedLineStaysRaisedWhileAnySourceRaisesIt) {
  int a = 0, b = 0;
  pc::setIrqLine(4, true, &a);
  pc::setIrqLine(4, true, &b);
  pc::setIrqLine(4, false, &a);
  EXPECT_EQ(pc::inPort(0x20) & 0x10, 0x10);
  pc::setIrqLine(4, false, &b);
  EXPECT_EQ(pc::inPort(0x20) & 0x10, 0x00);
}

TEST_F(InterruptsTest, NoHandlerNoDelivery) {
  pc::outPort(0x21, 0x00);
  pc::setIrqLine(6, true);              // nothing at vector 14
  pc::setIrqLine(4, true);
  pc::interruptWindow();
  EXPECT_EQ(g_log, "4-");
  EXPECT_EQ(inService(), 0x00);
}

}  // namespace
