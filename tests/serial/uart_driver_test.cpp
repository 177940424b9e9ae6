// The UART driver on the 16550A model with a scripted far end and the virtual clock.
#include "serial/uart_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/interrupts.h"
#include "pc/io.h"
#include "pc/backend/keyboard.h"
#include "support/pc_test_line.h"

namespace {

constexpr uint16_t kCom1 = 0x3F8;
constexpr uint8_t kXoff = 0x13;

// Lets virtual time pass (interrupt windows included) until done() or the limit.
template <typename Done>
bool waitFor(Done done, uint64_t limitUs = 10'000'000) {
  uint64_t end = pc::monotonicMicros() + limitUs;
  while (!done()) {
    if (pc::monotonicMicros() >= end) return false;
    pc::idleWait();
  }
  return true;
}

void letTimePass(uint64_t us) {
  uint64_t end = pc::monotonicMicros() + us;
  while (pc::monotonicMicros() < end) pc::idleWaitUntil(end);
}

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

class UartDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.line.setCts(true);
    rig.line.setDsr(true);
    rig.line.setDcd(true);
  }
  void TearDown() override {
    shutdownPort();
    setXonXoffEnabled(0); setCtsRtsEnabled(0); setDsrDtrEnabled(0);
    setPortAddress(2, 0x3E8);
    pc::clearKeyBuffer();
  }
  // COM1 open at 115200 8N1 with DTR raised.
  void open(uint16_t baudIndex = 8) {
    PortSettings s{0, baudIndex, 8, 0, 1};
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    pc::outPort(kCom1 + 4, pc::inPort(kCom1 + 4) | 0x01);
  }
  std::string readAll() {
    std::string out;
    for (int c; (c = readByte()) >= 0;) out += static_cast<char>(c);
    return out;
  }
  pctest::ComPortRig rig;
};

TEST_F(UartDriverTest, OpenAndCloseInstallAndRestore) {
  PortSettings bad{8, 8, 8, 0, 1};
  EXPECT_EQ(openPort(bad), 2);
  setPortIrq(0, 9);  // beyond the first interrupt controller: refused like a bad port
  EXPECT_EQ(openPort(PortSettings{0, 8, 8, 0, 1}), 2);
  setPortIrq(0, 4);
  EXPECT_FALSE(ringsAllocated());
  EXPECT_FALSE(portOpen());

  pc::InterruptHandler before = pc::getVector(12);
  PortSettings com1{0, 8, 8, 0, 1};
  ASSERT_EQ(openPort(com1), 0);
  EXPECT_TRUE(portOpen());
  EXPECT_TRUE(ringsAllocated());
  EXPECT_EQ(uartKind(), 2);
  EXPECT_EQ(portBase(), kCom1);
  pc::InterruptHandler installed = pc::getVector(12);
  EXPECT_NE(installed, before);
  EXPECT_EQ(pc::inPort(0x21) & 0x10, 0);
  EXPECT_EQ(pc::inPort(kCom1 + 1), 0x0D);
  EXPECT_EQ(pc::inPort(kCom1 + 4) & 0x0A, 0x0A);  // RTS and OUT2
  EXPECT_EQ(pc::inPort(kCom1 + 4) & 0x01, 0);     // DTR left as it was
  EXPECT_NE(ctsCopy(), 0);
  EXPECT_NE(dcdCopy(), 0);

  // A second open, even of another port, changes nothing.
  PortSettings com2{1, 8, 8, 0, 1};
  EXPECT_EQ(openPort(com2), 1);
  EXPECT_EQ(portBase(), kCom1);
  EXPECT_EQ(pc::getVector(12), installed);
  EXPECT_EQ(pc::getVector(11), nullptr);

  pc::outPort(kCom1 + 4, pc::inPort(kCom1 + 4) | 0x01);  // DTR up
  closePort();
  EXPECT_FALSE(portOpen());
  EXPECT_FALSE(ringsAllocated());
  EXPECT_EQ(pc::getVector(12), before);
  EXPECT_EQ(pc::inPort(0x21) & 0x10, 0x10);
  EXPECT_EQ(pc::inPort(kCom1 + 1), 0);
  // OUT2 off, DTR and RTS still up: a call survives the program's exit.
  EXPECT_EQ(pc::inPort(kCom1 + 4) & 0x0B, 0x03);
  EXPECT_TRUE(rig.line.dtr());
  EXPECT_TRUE(rig.line.rts());
  EXPECT_EQ(transmitterIdle(), 1);
  EXPECT_EQ(readByte(), -1);
}

TEST_F(UartDriverTest, NoUartAtTheAddress) {
  setPortAddress(2, 0x3E8);  // nothing installed there
  PortSettings com3{2, 8, 8, 0, 1};
  EXPECT_EQ(pc::inPort(0x3E9), 0xFF);
  EXPECT_EQ(openPort(com3), 3);
  EXPECT_FALSE(portOpen());
  EXPECT_FALSE(ringsAllocated());
  setPortParameters(com3);  // does nothing while closed
  pumpTransmit();
}

TEST_F(UartDriverTest, LineControlAndDivisor) {
  open();
  struct Case {
    uint8_t dataBits, parity, stopBits;
    uint8_t lineControl;
    char parityName;
  };
  const Case cases[] = {
      {7, 2, 1, 0x1A, 'E'}, {8, 0, 2, 0x07, 'N'}, {5, 0, 1, 0x00, 'N'}, {6, 1, 1, 0x09, 'O'},
      {8, 3, 1, 0x2B, 'M'}, {8, 4, 2, 0x3F, 'S'}, {9, 7, 3, 0x03, 'N'},
  };
  for (const Case& c : cases) {
    PortSettings s{0, 8, c.dataBits, c.parity, c.stopBits};
    setPortParameters(s);
    EXPECT_EQ(pc::inPort(kCom1 + 3), c.lineControl) << int(c.dataBits) << int(c.parity);
    letTimePass(1000);
    EXPECT_EQ(rig.line.parity(), c.parityName);
  }

  struct Rate {
    uint16_t baudIndex;
    uint16_t divisor;
    uint32_t bitsPerSecond;
  };
  const Rate rates[] = {{8, 1, 115200}, {0, 384, 300}, {4, 12, 9600}, {9, 384, 300}};
  for (const Rate& r : rates) {
    PortSettings s{0, r.baudIndex, 8, 0, 1};
    setPortParameters(s);
    EXPECT_EQ(uint16_t(s.baudIndex), r.baudIndex == 9 ? 0 : r.baudIndex);
    uint8_t lcr = pc::inPort(kCom1 + 3);
    pc::outPort(kCom1 + 3, lcr | 0x80);
    uint16_t divisor = static_cast<uint16_t>(pc::inPort(kCom1) | pc::inPort(kCom1 + 1) << 8);
    pc::outPort(kCom1 + 3, lcr);
    EXPECT_EQ(divisor, r.divisor);
    letTimePass(1000);
    EXPECT_EQ(rig.line.bitsPerSecond(), r.bitsPerSecond);
  }
}

TEST_F(UartDriverTest, ParametersReadBackAndUnknownDivisor) {
  open();
  for (uint16_t baud = 0; baud < 9; ++baud) {
    for (PortSettings format : {PortSettings{0, 0, 8, 0, 1}, PortSettings{0, 0, 7, 2, 1},
                                PortSettings{0, 0, 5, 1, 2}, PortSettings{0, 0, 6, 4, 1},
                                PortSettings{0, 0, 8, 3, 2}}) {
      format.baudIndex = baud;
      setPortParameters(format);
      PortSettings back{0, 5, 0, 9, 0};
      readPortParameters(back);
      EXPECT_EQ(uint16_t(back.baudIndex), baud);
      EXPECT_EQ(back.dataBits, format.dataBits);
      EXPECT_EQ(back.parity, format.parity);
      EXPECT_EQ(back.stopBits, format.stopBits);
    }
  }
  // Divisor 5 is none of the nine rates: the index stays, an invalid one becomes 0.
  uint8_t lcr = pc::inPort(kCom1 + 3);
  pc::outPort(kCom1 + 3, lcr | 0x80);
  pc::outPort(kCom1, 5);
  pc::outPort(kCom1 + 1, 0);
  pc::outPort(kCom1 + 3, lcr);
  PortSettings keep{0, 4, 0, 0, 0};
  readPortParameters(keep);
  EXPECT_EQ(uint16_t(keep.baudIndex), 4);
  PortSettings invalid{0, 12, 0, 0, 0};
  readPortParameters(invalid);
  EXPECT_EQ(uint16_t(invalid.baudIndex), 0);
}

TEST_F(UartDriverTest, XoffStopsThePumpAndAnyByteRestartsIt) {
  open();
  setXonXoffEnabled(1);
  rig.line.queueReceive(kXoff);
  ASSERT_TRUE(waitFor([] { return (flowFlags() & kRemoteXoff) != 0; }));
  uint64_t resumeAt = pc::monotonicMicros() + 50'000;
  rig.line.queueReceiveAt(resumeAt, "x");
  sendByte('A');  // held until the 'x' arrives
  EXPECT_GE(pc::monotonicMicros(), resumeAt);
  EXPECT_EQ(flowFlags() & kRemoteXoff, 0);
  ASSERT_TRUE(waitFor([&] { return rig.line.transmitted().size() == 1; }));
  EXPECT_EQ(rig.line.transmitted(), "A");
  EXPECT_EQ(readAll(), "\x13x");

  // With the switch off XOFF is plain data.
  setXonXoffEnabled(0);
  rig.line.queueReceive(kXoff);
  ASSERT_TRUE(waitFor([] { return receiveCount() == 1; }));
  uint64_t before = pc::monotonicMicros();
  sendByte('B');
  EXPECT_LT(pc::monotonicMicros() - before, 30'000u);  // no flow-control spin
  EXPECT_EQ(flowFlags(), 0);
  ASSERT_TRUE(waitFor([&] { return rig.line.transmitted() == "AB"; }));
}

TEST_F(UartDriverTest, HoldAbove1536AndReleaseBelow1024) {
  open();
  setXonXoffEnabled(1); setCtsRtsEnabled(1); setDsrDtrEnabled(1);
  const std::string data = pattern(1537);
  rig.line.queueReceive(data.substr(0, 1536));
  ASSERT_TRUE(waitFor([] { return receiveCount() == 1536; }));
  letTimePass(5000);
  EXPECT_EQ(flowFlags(), 0);
  EXPECT_TRUE(rig.line.dtr());
  EXPECT_TRUE(rig.line.rts());

  rig.line.queueReceive(data.substr(1536));
  ASSERT_TRUE(waitFor([] { return receiveCount() == 1537; }));
  letTimePass(5000);
  EXPECT_EQ(flowFlags(), kSentXoff | kRtsHold | kDtrHold);
  EXPECT_FALSE(rig.line.dtr());
  EXPECT_FALSE(rig.line.rts());
  EXPECT_EQ(rig.line.transmitted(), "");  // XOFF waits for the foreground

  std::string got;
  got += static_cast<char>(readByte());
  ASSERT_TRUE(waitFor([&] { return !rig.line.transmitted().empty(); }));
  EXPECT_EQ(rig.line.takeTransmitted(), "\x13");

  while (receiveCount() > 1024) got += static_cast<char>(readByte());
  letTimePass(5000);
  EXPECT_EQ(rig.line.transmitted(), "");
  EXPECT_FALSE(rig.line.dtr());

  got += static_cast<char>(readByte());  // 1023 left: released at once
  EXPECT_TRUE(rig.line.dtr());
  EXPECT_TRUE(rig.line.rts());
  EXPECT_EQ(flowFlags(), 0);
  ASSERT_TRUE(waitFor([&] { return !rig.line.transmitted().empty(); }));
  EXPECT_EQ(rig.line.transmitted(), "\x11");
  EXPECT_EQ(got + readAll(), data);
}

TEST_F(UartDriverTest, FullRingDropsThe2049thByte) {
  open();
  const std::string data = pattern(2049);
  rig.line.queueReceive(data);
  ASSERT_TRUE(waitFor([&] { return rig.line.pendingReceive() == 0; }));
  letTimePass(10'000);
  EXPECT_EQ(receiveCount(), 2048);
  EXPECT_EQ(readAll(), data.substr(0, 2048));
}

TEST_F(UartDriverTest, WatchedAndTimedReads) {
  open();
  rig.line.queueReceive("ab");
  ASSERT_TRUE(waitFor([] { return receiveCount() == 2; }));
  pc::pushKey(0x01, 27);  // Esc waits while bytes are ready
  EXPECT_EQ(readByteWatched(5), -3);
  pc::pushKey(0x1E, 'a');  // another key is read and dropped
  EXPECT_EQ(readByteWatched(5), 'a');
  EXPECT_TRUE(pc::keyBufferEmpty());
  EXPECT_EQ(readByteTimed(5), 'b');

  // A wait of n seconds ends once the seconds clock has moved on by n.
  for (auto read : {readByteTimed, readByteWatched}) {
    uint64_t start = pc::monotonicMicros();
    EXPECT_EQ(read(3), -1);
    uint64_t waited = pc::monotonicMicros() - start;
    EXPECT_GE(waited, 2'000'000u);
    EXPECT_LE(waited, 3'100'000u);
  }

  rig.line.queueReceiveAt(pc::monotonicMicros() + 1'500'000, "z");
  EXPECT_EQ(readByteTimed(3), 'z');

  rig.line.setDcd(false);
  letTimePass(1000);
  EXPECT_EQ(dcdCopy(), 0);
  EXPECT_EQ(readByteWatched(3), -2);
}

// Keys typed during a watched wait are read and dropped without stopping the clock: the
// wait still ends at its time-out, and an Esc among them ends it at once.
uint64_t g_nextKeyUs = 0;
uint8_t g_keyCharacter = 'x';

void typeEveryHalfSecond() {
  if (pc::monotonicMicros() < g_nextKeyUs) return;
  pc::pushKey(g_keyCharacter == 27 ? 0x01 : 0x2D, g_keyCharacter);
  g_nextKeyUs = pc::monotonicMicros() + 500'000;
}

TEST_F(UartDriverTest, KeysDuringAWatchedWait) {
  open();
  pc::setKeySource(typeEveryHalfSecond);
  struct Case {
    uint8_t key;
    int result;
    uint64_t minUs, maxUs;
  };
  for (const Case& c : {Case{'x', -1, 2'000'000, 3'100'000}, Case{27, -3, 0, 10'000}}) {
    g_keyCharacter = c.key;
    g_nextKeyUs = 0;
    uint64_t start = pc::monotonicMicros();
    EXPECT_EQ(readByteWatched(3), c.result) << int(c.key);
    uint64_t waited = pc::monotonicMicros() - start;
    EXPECT_GE(waited, c.minUs) << int(c.key);
    EXPECT_LE(waited, c.maxUs) << int(c.key);
  }
  pc::setKeySource(nullptr);
}

TEST_F(UartDriverTest, ModemStatusChangesMoveTheHardwareHolds) {
  open();
  setCtsRtsEnabled(1); setDsrDtrEnabled(1);
  rig.line.setCts(false);
  letTimePass(1000);
  EXPECT_EQ(ctsCopy(), 0);
  EXPECT_EQ(flowFlags(), kRtsHold);
  rig.line.setDsr(false);
  letTimePass(1000);
  EXPECT_EQ(flowFlags(), kRtsHold | kDtrHold);
  rig.line.setCts(true);
  rig.line.setDsr(true);
  letTimePass(1000);
  EXPECT_NE(ctsCopy(), 0);
  EXPECT_NE(dsrCopy(), 0);
  EXPECT_EQ(flowFlags(), 0);
}

TEST_F(UartDriverTest, ReceiveErrorIsAcknowledgedAndDropped) {
  open();
  rig.line.queueReceive("ab");
  ASSERT_TRUE(waitFor([] { return receiveCount() == 2; }));
  rig.uart().receiveBreak();
  letTimePass(1000);
  EXPECT_EQ(pc::inPort(kCom1 + 2) & 0x0F, 0x01);  // nothing left pending
  rig.line.queueReceive("cd");
  ASSERT_TRUE(waitFor([] { return receiveCount() == 4; }));
  EXPECT_EQ(readAll(), "abcd");
}

TEST_F(UartDriverTest, PumpForcesItsOwnHoldOpen) {
  // The ring above the hold mark holds the transmitter too; with nobody reading, the
  // pump's budget ends the hold rather than keeping the byte for ever.
  open();
  setCtsRtsEnabled(1);
  rig.line.queueReceive(pattern(1600));
  ASSERT_TRUE(waitFor([] { return receiveCount() == 1600; }));
  EXPECT_EQ(flowFlags(), kRtsHold);
  EXPECT_FALSE(rig.line.rts());
  sendByte('Z');
  EXPECT_TRUE(rig.line.rts());
  EXPECT_EQ(flowFlags(), 0);
  ASSERT_TRUE(waitFor([&] { return rig.line.transmitted() == "Z"; }));
}

TEST_F(UartDriverTest, SendingAndAStalledFarEnd) {
  open();
  // Longer than the transmit ring: nothing is cut.
  const std::string text = pattern(5000);
  std::string nonNul;
  for (char c : text) nonNul += c == 0 ? '0' : c;
  sendString(nonNul.c_str());
  waitTransmitterIdle();
  EXPECT_EQ(transmitCount(), 0);
  EXPECT_EQ(rig.line.takeTransmitted(), nonNul);

  // A far end that takes nothing: the pump and the idle wait give up, bytes stay queued
  // (more of them than the UART's transmit FIFO holds).
  rig.line.limitTransmit(0);
  uint64_t start = pc::monotonicMicros();
  const char kStalled[] = "hello, to a far end that has stopped taking bytes";
  sendString(kStalled);
  waitTransmitterIdle();
  EXPECT_LT(pc::monotonicMicros() - start, 5'000'000u);
  EXPECT_GT(transmitCount(), 0);
  EXPECT_EQ(queueByte('!'), 1);
  rig.line.acceptAll();
  pumpTransmit();
  waitTransmitterIdle();
  EXPECT_EQ(rig.line.transmitted(), std::string(kStalled) + "!");

  for (int i = 0; i < kRingSize; ++i) ASSERT_EQ(queueByte('q'), 1);
  EXPECT_EQ(queueByte('q'), 0);
  purgeTransmit();
  EXPECT_EQ(transmitCount(), 0);
}

}  // namespace
