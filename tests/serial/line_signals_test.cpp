// Line signals, modem strings, modem replies and hang-up on the 16550 model with a
// modem-like far end and the virtual clock.
#include "serial/line_signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "serial/uart_driver.h"
#include "support/shell_rig.h"

namespace {

using shelltest::ModemStub;

// Runs each test on an open port with DTR up and a modem that stays silent unless the test turns
// its answers on, so the receive ring holds only what a test queues.
class LineSignalsTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    modem.answers = false;
    PortSettings s{0, 8, 8, 0, 1};  // 115200 8N1: a byte is 87 us on the wire
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    setDtr(true);
  }
  // Virtual milliseconds a call took.
  template <typename F>
  double timed(F call) {
    // Both readings come from the virtual clock, so the result counts the waits inside the call
    // and not the speed of the host.
    uint64_t start = pc::monotonicMicros();
    call();
    return double(pc::monotonicMicros() - start) / 1000.0;
  }
  void letTimePass(uint64_t ms) {
    // The end is fixed before the loop, so an idle wait that returns early is repeated and cannot
    // shorten the pause.
    uint64_t end = pc::monotonicMicros() + ms * 1000;
    while (pc::monotonicMicros() < end) pc::idleWaitUntil(end);
  }
  std::string readAll() {
    std::string out;
    // A negative value means the ring is empty; a NUL byte is 0 and is therefore kept.
    for (int c; (c = readByte()) >= 0;) out += static_cast<char>(c);
    return out;
  }
};

TEST_F(LineSignalsTest, ModemStringsTranslateCaretAndTilde) {
  struct Case {
    const char* text;
    std::string sent;
    double firstByteMs;  // pause before the first byte
    double totalMs;      // the call's pauses
  };
  // Each tilde is worth 100 ms, so two in front delay the first byte by 200 ms. A caret takes 0x40
  // off the next character: M (0x4D) becomes 0x0D and [ (0x5B) becomes 0x1B, while the second [
  // goes out as it is. Padding blanks at either end are not sent.
  const std::vector<Case> cases = {
      {"ATZ^M", "ATZ\r", 0, 0},
      {"~~ATZ", "ATZ", 200, 200},
      {"AT^~M", "AT\r", 0, 100},      // the tilde pauses, the caret still applies
      {"AT^", "AT", 0, 0},             // a caret at the end sends nothing
      {"^[[0m", "\x1b[0m", 0, 0},
      {"  ATH0^M     ", "ATH0\r", 0, 0},
      {"           ", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    modem.takeTransmitted();
    modem.transmitTimesUs.clear();
    // The transmit times are absolute, so the delay of the first byte needs its own starting
    // point; timed() gives back only a duration.
    uint64_t start = pc::monotonicMicros();
    double ms = timed([&] { sendModemString(c.text); });
    EXPECT_EQ(modem.transmitted(), c.sent);
    EXPECT_GE(ms, c.totalMs);
    EXPECT_LT(ms, c.totalMs + 12);  // the transmitter waits may each round up to an idle step
    // An all-blank string transmits nothing, and front() on the empty list of times would be
    // undefined.
    if (!c.sent.empty()) {
      double first = double(modem.transmitTimesUs.front() - start) / 1000.0;
      EXPECT_GE(first, c.firstByteMs);
      EXPECT_LT(first, c.firstByteMs + 12);
    }
  }
}

TEST_F(LineSignalsTest, LiteralStringsSendEveryCharacterBetweenTwoPauses) {
  for (const char* text : {"+++", "A^M~", "        "}) {
    SCOPED_TRACE(text);
    // Only the all-blank text starts with a space. It sends nothing, yet the limits below still
    // demand both 100 ms pauses from it.
    std::string expected = text[0] == ' ' ? "" : text;
    modem.takeTransmitted();
    modem.transmitTimesUs.clear();
    uint64_t start = pc::monotonicMicros();
    double ms = timed([&] { sendLiteralString(text); });
    EXPECT_EQ(modem.transmitted(), expected);
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 212);
    if (!expected.empty()) {
      EXPECT_GE(modem.transmitTimesUs.front() - start, 100000u);
    }
    // The call may return only when no byte is left waiting to be transmitted.
    EXPECT_EQ(transmitCount(), 0);
  }
}

TEST_F(LineSignalsTest, ModemCommandDiscardsTheReply) {
  // With a silent modem the ring would be empty anyway and the check for the purge would prove
  // nothing.
  modem.answers = true;
  sendModemCommand("ATZ^M");
  EXPECT_EQ(modem.transmitted(), "ATZ\r");
  EXPECT_TRUE(receiveEmpty());  // the reply arrived within the 400 ms and was purged
}

TEST_F(LineSignalsTest, ResponseWindowKeepsTheNewestPrintableCharacters) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, std::string>> arrivals;  // ms from now, bytes
    std::string window;
    std::string left;  // still in the ring afterwards
  };
  // Silence gives 19 blanks, but once a printable character has come the result is 18 long, with
  // the newest at the right. The long line has 25 printable characters, so the first 7, CONNECT,
  // drop out. Its CR ends the collection, which leaves the LF in the ring.
  const std::vector<Case> cases = {
      {"silence", {}, std::string(19, ' '), ""},
      {"OK", {{0, "OK\r"}}, std::string(16, ' ') + "OK", ""},
      {"long line", {{0, "CONNECT 115200/ARQ/V42BIS\r\n"}}, " 115200/ARQ/V42BIS", "\n"},
      {"controls ignored", {{0, "\x07O\x01K\n"}}, std::string(16, ' ') + "OK", ""},
      // Quiet for 50 ms ends the collection even without a line end.
      {"pause", {{0, "O"}, {400, "K\r"}}, std::string(17, ' ') + "O", "K\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    purgeReceive();
    for (const auto& [ms, bytes] : c.arrivals) modem.queueReceiveAt(pc::monotonicMicros() + ms * 1000, bytes);
    EXPECT_EQ(readResponseLine(true), c.window);
    // The late bytes of the pause case arrive at 400 ms, after the collection has ended, so the
    // ring is read only once they must be there.
    letTimePass(500);
    EXPECT_EQ(readAll(), c.left);
  }
  // Without clearing, the window goes on from where it was.
  modem.queueReceive("OK\r");
  // This call only fills the window with 16 blanks and OK; the next one shifts G and O in, which
  // pushes two blanks out and leaves 14.
  readResponseLine(true);
  modem.queueReceive("GO\r");
  EXPECT_EQ(readResponseLine(false), std::string(14, ' ') + "OKGO");
}

TEST_F(LineSignalsTest, HangUpPasses) {
  struct Case {
    const char* name;
    bool carrier, useDtr, carrierFollowsDtr, hangsUpOnAth;
    int result;
    int stringPasses;  // times "+++" and "ATH0^M" were sent
    double minMs;
  };
  // The result is 1 when the carrier is gone at the end and 0 when it outlasts five passes. A
  // minMs of 0 only means that no lower limit is checked.
  const std::vector<Case> cases = {
      {"carrier already off", false, true, true, true, 1, 0, 0},
      {"DTR drop", true, true, true, false, 1, 0, 500},
      {"DTR ignored, ATH works", true, true, false, true, 1, 1, 500},
      {"stubborn modem, with DTR", true, true, false, false, 0, 5, 6 * 500},
      {"stubborn modem, without DTR", true, false, false, false, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modem.carrierFollowsDtr = c.carrierFollowsDtr;
    modem.hangsUpOnAth = c.hangsUpOnAth;
    setDtr(true);
    modem.setDcd(c.carrier);
    // Six bytes take about 0.5 ms at 87 us each, so they are in the ring before hangUp starts, and
    // the empty ring afterwards shows that they were discarded, even when the carrier was already
    // off.
    modem.queueReceive("RING\r\n");
    letTimePass(5);
    modem.takeTransmitted();
    int result = -1;
    double ms = timed([&] { result = hangUp("ATH0^M", "+++", c.useDtr); });
    EXPECT_EQ(result, c.result);
    std::string expected;
    // The escape string is the second argument but goes out first and untranslated; the hang-up
    // string follows with its caret turned into CR.
    for (int i = 0; i < c.stringPasses; ++i) expected += "+++ATH0\r";
    EXPECT_EQ(modem.transmitted(), expected);
    EXPECT_GE(ms, c.minMs);
    if (!c.carrier) {
      EXPECT_LT(ms, 1);
    }
    EXPECT_TRUE(receiveEmpty());
    // DTR has to be up again after every outcome, including a failed hang-up.
    EXPECT_TRUE(modem.dtr());
  }
}

TEST_F(LineSignalsTest, SignalsFollowTheLineAndNeedAnOpenPort) {
  setRts(false);
  EXPECT_TRUE(modem.dtr());
  EXPECT_FALSE(modem.rts());
  EXPECT_EQ(dtrOn(), 1);
  setDtr(false);
  EXPECT_EQ(dtrOn(), 0);
  EXPECT_FALSE(modem.dtr());
  setBreak(true);
  EXPECT_TRUE(modem.breakOn());
  setBreak(false);
  EXPECT_FALSE(modem.breakOn());

  modem.setModemStatus(0);
  letTimePass(1);
  EXPECT_EQ(carrierDetect() | ctsOn() | dsrOn(), 0);
  modem.setDcd(true);
  modem.setCts(true);
  modem.setDsr(true);
  letTimePass(1);
  EXPECT_NE(carrierDetect(), 0);
  EXPECT_NE(ctsOn(), 0);
  EXPECT_NE(dsrOn(), 0);

  closePort();
  EXPECT_EQ(carrierDetect() | ctsOn() | dsrOn() | dtrOn(), 0);
  // Counted after closePort, so changes made by closing are not blamed on the three setters, which
  // must leave the lines of a closed port alone.
  int changes = modem.modemControlChanges();
  setDtr(true);
  setRts(true);
  setBreak(true);
  EXPECT_EQ(modem.modemControlChanges(), changes);
  EXPECT_FALSE(modem.breakOn());
  // Without a port no carrier can be seen, so hangUp reports success.
  EXPECT_EQ(hangUp("ATH0^M", "+++", true), 1);
}

TEST_F(LineSignalsTest, ClearRemoteXoffLetsThePumpSendAgain) {
  setXonXoffEnabled(1);
  modem.queueReceive(uint8_t{0x13});
  letTimePass(1);
  // Stops the test unless the XOFF (0x13) has really set the flag; otherwise the byte sent below
  // would get through without clearRemoteXoff having done anything.
  ASSERT_TRUE(flowFlags() & kRemoteXoff);
  clearRemoteXoff();
  EXPECT_FALSE(flowFlags() & kRemoteXoff);
  sendByte('x');
  letTimePass(1);
  EXPECT_EQ(modem.transmitted(), "x");
}

}  // namespace
