// Register-level behaviour of the 16550A model on the virtual clock.
#include "pc/backend/uart16550.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"
#include "pc/io.h"
#include "pc/backend/machine.h"
#include "support/pc_test_line.h"

namespace {

constexpr uint16_t kData = 0, kIer = 1, kIir = 2, kFcr = 2, kLcr = 3, kMcr = 4, kLsr = 5,
                   kMsr = 6, kScratch = 7;

class UartTest : public ::testing::Test {
 protected:
  pctest::ComPortRig rig;

  uint8_t in(uint16_t reg) { return pc::inPort(uint16_t(rig.base() + reg)); }
  void out(uint16_t reg, uint8_t value) { pc::outPort(uint16_t(rig.base() + reg), value); }

  void program(uint16_t divisor, uint8_t lcr) {
    out(kLcr, 0x80);
    out(kData, uint8_t(divisor));
    out(kIer, uint8_t(divisor >> 8));
    out(kLcr, lcr);
  }
  uint64_t charUs() const { return rig.uart().characterNanos() / 1000 + 1; }
  // Moves virtual time on by n character times, serving the devices.
  void chars(int n) {
    pc::advanceVirtualClock(rig.uart().characterNanos() * uint64_t(n) / 1000 + 1);
    pc::interruptWindow();
  }
  bool irqRaised() { return pc::inPort(0x20) & (1u << rig.irq()); }  // IRR
  std::string drain() {
    std::string got;
    while (in(kLsr) & 0x01) got.push_back(char(in(kData)));
    return got;
  }
  // Reads as the bytes come in, until n have come or the line stays silent.
  std::string receive(size_t n) {
    std::string got;
    for (int quiet = 0; got.size() < n && quiet < 100; ++quiet) {
      size_t before = got.size();
      got += drain();
      if (got.size() != before) quiet = 0;
      chars(1);
    }
    return got;
  }
};

TEST(UartBus, AddressWithoutDeviceReadsFF) {
  pctest::ComPortRig rig(0);
  for (uint16_t reg = 0; reg < 8; ++reg) EXPECT_EQ(pc::inPort(uint16_t(0x2F8 + reg)), 0xFF);
  EXPECT_NE(pc::inPort(uint16_t(0x3F8 + kIer)), 0xFF);
  pc::installComPort(0, nullptr);
  for (uint16_t reg = 0; reg < 8; ++reg) EXPECT_EQ(pc::inPort(uint16_t(0x3F8 + reg)), 0xFF);
}

TEST_F(UartTest, DivisorLatchRoundTripAndRateToLine) {
  for (uint16_t divisor : {1, 2, 12, 384, 0x1234}) {
    program(divisor, 0x03);
    out(kLcr, 0x83);
    EXPECT_EQ(in(kData) | (in(kIer) << 8), divisor);
    out(kLcr, 0x03);
    EXPECT_EQ(rig.line.bitsPerSecond(), 115200u / divisor);
  }
  // With the latch clear, +0/+1 are the data and interrupt-enable registers again.
  out(kIer, 0x05);
  EXPECT_EQ(in(kIer), 0x05);
  out(kLcr, 0x83);
  EXPECT_EQ(in(kData), 0x34);
}

TEST_F(UartTest, RegistersKeepTheirBits) {
  for (int v = 0; v < 256; ++v) {
    out(kScratch, uint8_t(v));
    EXPECT_EQ(in(kScratch), v);
    out(kLcr, uint8_t(v & 0x7F));
    EXPECT_EQ(in(kLcr), v & 0x7F);
  }
  out(kLcr, 0x03);
  out(kMcr, 0xFF);
  EXPECT_EQ(in(kMcr), 0x1F);  // bits 5-7 do not exist
  out(kMcr, 0x00);
  out(kIer, 0xFF);
  EXPECT_EQ(in(kIer), 0x0F);
}

TEST_F(UartTest, FormatBreakAndModemControlReachTheLine) {
  struct Case {
    uint8_t lcr;
    int data;
    char parity;
    int stop;
  } cases[] = {{0x1A, 7, 'E', 1}, {0x07, 8, 'N', 2}, {0x0B, 8, 'O', 1}, {0x2B, 8, 'M', 1},
               {0x3B, 8, 'S', 1}, {0x00, 5, 'N', 1}, {0x05, 6, 'N', 2}};
  for (const Case& c : cases) {
    int before = rig.line.formatChanges();
    program(96, c.lcr);  // latch on, two divisor bytes, latch off: one change for the Line
    EXPECT_EQ(rig.line.formatChanges(), before + 1) << int(c.lcr);
    EXPECT_EQ(rig.line.bitsPerSecond(), 1200u);
    EXPECT_EQ(rig.line.dataBits(), c.data);
    EXPECT_EQ(rig.line.parity(), c.parity);
    EXPECT_EQ(rig.line.stopBits(), c.stop);
  }
  out(kLcr, 0x43);
  EXPECT_TRUE(rig.line.breakOn());
  out(kLcr, 0x03);
  EXPECT_FALSE(rig.line.breakOn());
  EXPECT_EQ(rig.line.breakCount(), 1);

  out(kMcr, 0x01);
  EXPECT_TRUE(rig.line.dtr());
  EXPECT_FALSE(rig.line.rts());
  out(kMcr, 0x0B);
  EXPECT_TRUE(rig.line.dtr());
  EXPECT_TRUE(rig.line.rts());
  out(kMcr, 0x1B);  // loopback: the far end sees the outputs inactive
  EXPECT_FALSE(rig.line.dtr());
  EXPECT_FALSE(rig.line.rts());
}

TEST_F(UartTest, CharacterTimeFollowsRateAndFormat) {
  struct Case {
    uint16_t divisor;
    uint8_t lcr;
    double bits;
  } cases[] = {{1, 0x03, 10}, {384, 0x1A, 10}, {48, 0x07, 11}, {12, 0x1F, 12}, {12, 0x04, 7.5}};
  for (const Case& c : cases) {
    program(c.divisor, c.lcr);
    double expectNs = c.bits * c.divisor * 1e9 / 115200;
    EXPECT_NEAR(double(rig.uart().characterNanos()), expectNs, 1.0) << int(c.lcr);
  }
}

TEST_F(UartTest, TransmitterEmptyBitsFollowTheWire) {
  program(12, 0x03);  // 9600 bit/s: about 1042 us a character
  EXPECT_EQ(in(kLsr) & 0x60, 0x60);
  out(kData, 'a');  // straight into the shift register
  EXPECT_EQ(in(kLsr) & 0x60, 0x20);
  out(kData, 'b');  // waits in the holding register
  EXPECT_EQ(in(kLsr) & 0x60, 0x00);
  pc::advanceVirtualClock(1000);
  EXPECT_EQ(in(kLsr) & 0x60, 0x00);
  EXPECT_EQ(rig.line.transmitted(), "");
  chars(1);
  EXPECT_EQ(in(kLsr) & 0x60, 0x20);
  EXPECT_EQ(rig.line.transmitted(), "a");
  chars(1);
  EXPECT_EQ(in(kLsr) & 0x60, 0x60);
  EXPECT_EQ(rig.line.transmitted(), "ab");

  // With FIFOs, 16 bytes queue up and leave one character time apart.
  out(kFcr, 0x07);
  for (int i = 0; i < 17; ++i) out(kData, uint8_t('A' + i));  // one in the shift register
  EXPECT_EQ(in(kLsr) & 0x60, 0x00);
  rig.line.takeTransmitted();
  chars(8);
  EXPECT_EQ(rig.line.transmitted().size(), 8u);
  chars(9);
  EXPECT_EQ(rig.line.transmitted(), "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(in(kLsr) & 0x60, 0x60);
}

TEST_F(UartTest, RefusedByteWaitsInTheTransmitter) {
  program(1, 0x03);
  rig.line.limitTransmit(1);
  out(kData, 'x');
  out(kData, 'y');
  pc::delayMs(20);
  EXPECT_EQ(rig.line.transmitted(), "x");
  EXPECT_EQ(in(kLsr) & 0x40, 0x00);  // 'y' not gone yet
  rig.line.acceptAll();
  pc::delayMs(5);
  EXPECT_EQ(rig.line.transmitted(), "xy");
  EXPECT_EQ(in(kLsr) & 0x60, 0x60);
}

TEST_F(UartTest, DataBitsMaskBothDirections) {
  program(1, 0x02);  // 7 data bits
  out(kData, 0xFF);
  rig.line.queueReceive(0xC1);
  pc::delayMs(1);
  EXPECT_EQ(rig.line.transmitted(), "\x7F");
  EXPECT_EQ(in(kData), 0x41);
}

TEST_F(UartTest, ReceiverTakesBytesAtWireRateWithoutLoss) {
  program(12, 0x03);
  out(kFcr, 0xC7);
  std::string sent;
  for (int i = 0; i < 1000; ++i) sent.push_back(char(i * 7));
  rig.line.queueReceive(sent);
  pc::interruptWindow();  // the first byte arrives when it is offered
  EXPECT_EQ(in(kLsr) & 0x01, 0x01);
  chars(5);
  EXPECT_EQ(drain(), sent.substr(0, 6));
  // Nobody reads for a second: the FIFO fills, the rest waits in the line, no overrun.
  pc::advanceVirtualClock(1000000);
  pc::interruptWindow();
  EXPECT_EQ(rig.line.pendingReceive(), 1000u - 6 - 16);
  EXPECT_EQ(in(kLsr) & 0x02, 0x00);
  EXPECT_EQ(receive(sent.size() - 6), sent.substr(6));
  EXPECT_EQ(in(kLsr) & 0x9E, 0x00);
}

TEST_F(UartTest, ForcedArrivalsOverrun) {
  program(1, 0x03);
  rig.uart().setArrivalsForced(true);
  out(kIer, 0x04);
  out(kMcr, 0x08);
  // Without FIFOs the holding register is overwritten.
  rig.line.queueReceive("123");
  pc::interruptWindow();
  chars(3);
  EXPECT_EQ(in(kIir), 0x06);
  EXPECT_TRUE(irqRaised());
  EXPECT_EQ(in(kLsr) & 0x03, 0x03);
  EXPECT_EQ(in(kLsr) & 0x02, 0x00);  // overrun cleared by the read
  EXPECT_EQ(in(kIir), 0x01);
  EXPECT_EQ(in(kData), '3');
  // With FIFOs the 17th character is lost, the first 16 are kept.
  out(kFcr, 0x07);
  std::string burst = "ABCDEFGHIJKLMNOPQRS";
  rig.line.queueReceive(burst);
  pc::interruptWindow();
  chars(20);
  EXPECT_EQ(in(kIir), 0xC6);
  EXPECT_EQ(in(kLsr) & 0x02, 0x02);
  EXPECT_EQ(drain(), burst.substr(0, 16));
}

TEST_F(UartTest, FifoTriggerLevelsAndTimeout) {
  program(12, 0x03);
  out(kIer, 0x01);
  out(kMcr, 0x08);
  struct Case {
    uint8_t fcr;
    int trigger;
  } cases[] = {{0x01, 1}, {0x41, 4}, {0x81, 8}, {0xC1, 14}};
  for (const Case& c : cases) {
    pc::delayMs(10);  // the receiver goes idle: the next byte arrives when offered
    out(kFcr, uint8_t(c.fcr | 0x06));
    if (c.trigger > 1) {
      rig.line.queueReceive(std::string(size_t(c.trigger - 1), 'x'));
      pc::interruptWindow();
      chars(c.trigger - 2);
      EXPECT_EQ(in(kIir), 0xC1) << c.trigger;  // below the trigger, not yet timed out
      EXPECT_FALSE(irqRaised());
    }
    rig.line.queueReceive("y");
    chars(1);
    EXPECT_EQ(in(kIir), 0xC4) << c.trigger;
    EXPECT_TRUE(irqRaised());
    EXPECT_EQ(drain().size(), size_t(c.trigger));
    EXPECT_EQ(in(kIir), 0xC1);
  }
  // A character below the trigger level shows as a time-out after four character times.
  pc::delayMs(10);
  rig.line.queueReceive("zz");
  pc::interruptWindow();
  chars(1);
  chars(3);
  EXPECT_EQ(in(kIir), 0xC1);
  chars(1);
  EXPECT_EQ(in(kIir), 0xCC);
  EXPECT_TRUE(irqRaised());
  EXPECT_EQ(in(kData), 'z');  // a read restarts the timer
  EXPECT_EQ(in(kIir), 0xC1);
  chars(5);
  EXPECT_EQ(in(kIir), 0xCC);
  EXPECT_EQ(in(kData), 'z');
  EXPECT_EQ(in(kIir), 0xC1);
}

TEST_F(UartTest, FifoControlClearsAndDisables) {
  program(1, 0x03);
  out(kFcr, 0x01);
  EXPECT_EQ(in(kIir) & 0xC0, 0xC0);
  rig.line.queueReceive("abc");
  pc::delayMs(1);
  EXPECT_EQ(in(kLsr) & 0x01, 0x01);
  out(kFcr, 0x03);  // clear receive FIFO
  EXPECT_EQ(in(kLsr) & 0x01, 0x00);
  for (int i = 0; i < 5; ++i) out(kData, 'q');
  out(kFcr, 0x05);  // clear transmit FIFO; the shift register still sends its byte
  EXPECT_EQ(in(kLsr) & 0x60, 0x20);
  pc::delayMs(1);
  EXPECT_EQ(rig.line.transmitted(), "q");
  out(kFcr, 0x00);
  EXPECT_EQ(in(kIir), 0x01);
  // The driver's probe: enable, then enable + clear + trigger 14; IIR top bits 0xC0.
  out(kFcr, 0x01);
  out(kFcr, 0xC7);
  EXPECT_EQ(in(kIir) & 0xF8, 0xC0);
}

// The driver raises RTS, then enables and clears the FIFO: a far end held off by RTS
// starts sending only then, so its first bytes are still on the wire and survive.
TEST_F(UartTest, BytesSentWhenRtsRisesSurviveTheFifoClearThatFollows) {
  program(1, 0x03);
  out(kMcr, 0x0B);
  rig.line.queueReceive("far end");
  pc::interruptWindow();
  out(kFcr, 0x01);
  out(kFcr, 0xC7);
  EXPECT_EQ(receive(7), "far end");
}

TEST_F(UartTest, InterruptPrioritiesAndAcknowledgement) {
  program(1, 0x03);
  out(kFcr, 0x07);
  out(kMcr, 0x08);
  rig.line.setCts(true);
  rig.uart().receiveBreak();
  pc::interruptWindow();
  out(kIer, 0x0F);
  EXPECT_EQ(in(kIir), 0xC6);  // line status first
  EXPECT_EQ(in(kLsr) & 0x90, 0x90);
  EXPECT_EQ(in(kIir), 0xC4);  // then the received (break) character
  EXPECT_EQ(in(kData), 0x00);
  EXPECT_EQ(in(kIir), 0xC2);  // then the empty holding register; reading IIR acknowledges it
  EXPECT_EQ(in(kIir), 0xC0);  // then modem status
  EXPECT_EQ(in(kMsr), 0x11);
  EXPECT_EQ(in(kIir), 0xC1);
  EXPECT_FALSE(irqRaised());
  // A write to the holding register also acknowledges its interrupt.
  out(kIer, 0x00);
  out(kIer, 0x02);
  EXPECT_TRUE(irqRaised());
  out(kData, 'a');
  out(kData, 'b');
  EXPECT_FALSE(irqRaised());
  pc::delayMs(1);
  EXPECT_EQ(in(kIir), 0xC2);
}

TEST_F(UartTest, ModemStatusDeltasAndOut2Gating) {
  out(kIer, 0x08);
  struct Case {
    void (pctest::TestLine::*set)(bool);
    bool on;
    uint8_t msr;
  } cases[] = {{&pctest::TestLine::setCts, true, 0x11},  {&pctest::TestLine::setDsr, true, 0x32},
               {&pctest::TestLine::setDcd, true, 0xB8},  {&pctest::TestLine::setRi, true, 0xF0},
               {&pctest::TestLine::setRi, false, 0xB4},  {&pctest::TestLine::setCts, false, 0xA1},
               {&pctest::TestLine::setDcd, false, 0x28}, {&pctest::TestLine::setDsr, false, 0x02}};
  for (bool out2 : {false, true}) {
    out(kMcr, out2 ? 0x08 : 0x00);
    for (const Case& c : cases) {
      (rig.line.*c.set)(c.on);
      pc::interruptWindow();
      bool pending = c.msr & 0x0F;
      EXPECT_EQ(in(kIir), pending ? 0x00 : 0x01);
      EXPECT_EQ(irqRaised(), pending && out2) << int(c.msr);
      EXPECT_EQ(in(kMsr), c.msr);
      EXPECT_EQ(in(kMsr), c.msr & 0xF0);  // deltas cleared by the read
      EXPECT_FALSE(irqRaised());
    }
  }
}

TEST_F(UartTest, LoopbackConnectsOutputsToInputs) {
  program(1, 0x03);
  out(kMcr, 0x10);
  rig.line.setModemStatus(pc::kDcd | pc::kDsr);
  rig.line.queueReceive("far");
  in(kMsr);
  out(kMcr, 0x1F);
  EXPECT_EQ(in(kMsr), 0xF0 | 0x0B);  // CTS, DSR, DCD changed; RI rose (no trailing edge)
  out(kMcr, 0x10 | 0x02);            // RTS only -> CTS
  EXPECT_EQ(in(kMsr) & 0xF0, 0x10);
  out(kData, 'L');
  pc::delayMs(1);
  EXPECT_EQ(drain(), "L");
  EXPECT_EQ(rig.line.transmitted(), "");  // nothing reaches the far end
  EXPECT_EQ(rig.line.pendingReceive(), 3u);
  out(kLcr, 0x43);                        // break loops back too
  EXPECT_FALSE(rig.line.breakOn());
  EXPECT_EQ(in(kLsr) & 0x11, 0x11);
  in(kData);
  out(kLcr, 0x03);
  out(kMcr, 0x03);  // back to the line
  EXPECT_EQ(in(kMsr) & 0xF0, pc::kDcd | pc::kDsr);
  EXPECT_EQ(receive(3), "far");
}

// An interrupt routine as a driver has it: serve one cause, drain the FIFO.
std::string g_isrData;
std::vector<uint64_t> g_isrTimes;
void comIsr() {
  const uint16_t base = 0x3F8;
  g_isrTimes.push_back(pc::monotonicMicros());
  if ((pc::inPort(base + kIir) & 0x07) == 0x04 || (pc::inPort(base + kIir) & 0x0F) == 0x0C)
    while (pc::inPort(base + kLsr) & 0x01) g_isrData.push_back(char(pc::inPort(base + kData)));
  pc::outPort(0x20, 0x20);
}

TEST_F(UartTest, IdleWaitsWakeAtTheTriggerLevelNotEachByte) {
  program(1, 0x03);
  out(kFcr, 0xC7);  // trigger 14
  g_isrData.clear();
  g_isrTimes.clear();
  pc::setVector(8 + 4, comIsr);
  out(kIer, 0x01);
  out(kMcr, 0x08);
  pc::outPort(0x21, 0xEF);
  std::string sent;
  for (int i = 0; i < 60; ++i) sent.push_back(char(i + 1));
  pc::delayMs(10);
  rig.line.queueReceive(sent);
  int waits = 0;
  while (g_isrData.size() < sent.size() && waits < 100) {
    pc::idleWait();
    ++waits;
  }
  EXPECT_EQ(g_isrData, sent);
  // 14, 14, 14, 14 at the trigger level and the last 4 on a time-out: an idle wait per
  // interrupt, each at the moment the trigger-th byte (or the time-out) came.
  EXPECT_EQ(g_isrTimes.size(), 5u);
  EXPECT_LE(waits, 6);
  uint64_t c = rig.uart().characterNanos();
  for (size_t i = 1; i + 1 < g_isrTimes.size(); ++i)
    EXPECT_NEAR(double(g_isrTimes[i] - g_isrTimes[i - 1]), 14.0 * c / 1000, 2.0);
}

// 115200 bit/s 8N1, FIFOs on (trigger 14), on the host's clock; returns the base port.
uint16_t programFastWithFifo(pctest::ComPortRig& rig) {
  const uint16_t base = rig.base();
  pc::outPort(base + kLcr, 0x80);
  pc::outPort(base + kData, 1);
  pc::outPort(base + kIer, 0);
  pc::outPort(base + kLcr, 0x03);
  pc::outPort(base + kFcr, 0xC7);
  return base;
}

TEST(UartRealClock, SendingKeepsTheWireRateOnAverage) {
  pctest::ComPortRig rig(0, true);
  const uint16_t base = programFastWithFifo(rig);
  std::string sent;
  for (int i = 0; i < 700; ++i) sent.push_back(char(i * 13));
  uint64_t t0 = pc::monotonicMicros();
  for (char ch : sent) {  // a polled transmitter, one byte per empty holding register
    while (!(pc::inPort(base + kLsr) & 0x20)) {
    }
    pc::outPort(base + kData, uint8_t(ch));
  }
  while (!(pc::inPort(base + kLsr) & 0x40)) {
  }
  uint64_t elapsed = pc::monotonicMicros() - t0;
  EXPECT_EQ(rig.line.transmitted(), sent);
  // Never faster than the wire, apart from the bounded catch-up of a late poller.
  uint64_t c = rig.uart().characterNanos();
  EXPECT_GE(elapsed * 1000, (sent.size() - 64) * c);
}

// Bytes a host line offers after a pause crossed the wire while nobody looked: a short
// reply is there at the first look, a long burst still comes no faster than the wire
// beyond the receiver's catch-up window.
TEST(UartRealClock, BytesOfferedAfterAPauseAreThereAtOnceAndTheRateHolds) {
  pctest::ComPortRig rig(0, true);
  const uint16_t base = programFastWithFifo(rig);
  auto drain = [&] {
    std::string got;
    while (pc::inPort(base + kLsr) & 0x01) got.push_back(char(pc::inPort(base + kData)));
    return got;
  };
  rig.line.queueReceive("ACK\r\n");
  EXPECT_EQ(drain(), "ACK\r\n");

  std::string burst;
  for (int i = 0; i < 1500; ++i) burst.push_back(char('a' + i % 26));
  uint64_t t0 = pc::monotonicMicros();
  rig.line.queueReceive(burst);
  std::string got;
  while (got.size() < burst.size()) got += drain();
  uint64_t elapsed = pc::monotonicMicros() - t0;
  EXPECT_EQ(got, burst);
  EXPECT_GE(elapsed * 1000, (burst.size() - 160) * rig.uart().characterNanos());
}

}  // namespace
