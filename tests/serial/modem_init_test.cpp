// Bringing the port and the modem up: initializeModem's messages and switches, and
// startPort's "Modem Error" retry through the port-settings dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config_record.h"
#include "pc/machine.h"
#include "pc/uart16550.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "support/shell_rig.h"

namespace {

using shelltest::appearanceOrder;
using shelltest::appeared;
using shelltest::kDefaultInit;
using shelltest::setKeys;

// These texts are searched for on the screen, so they must change together with the messages of
// the program.
const char* const kDsrLow = "DSR line low, disabling DSR/DTR handshaking";
const char* const kCtsLow = "CTS line low, disabling CTS/RTS handshaking";
const char* const kCarrierQuestion = "Carrier detected. Send modem initialization string?";
const char* const kNotResponding = "Modem not responding, check COM Port settings";

// Leaves the port closed, because opening it is part of what initializeModem and startPort are
// tested for. The modem answers unless a test silences it.
class ModemInitTest : public shelltest::ShellTest {
 protected:
  // The first number is the port index, counted from 0, and the second the speed index, where 2
  // stands for 2400 bit/s.
  PortSettings com1{0, 2, 8, 0, 1};
};

TEST_F(ModemInitTest, HandshakeSwitchesFollowTheConfigurationAndTheLines) {
  struct Case {
    bool dsr, cts;
    uint8_t configured;  // both hardware handshakes
    uint8_t dsrDtr, ctsRts;
    std::vector<std::string> messages;
  };
  // A handshake ends up on only if it is configured and its line is high, and each line is judged
  // by itself: in the last row low CTS leaves DSR/DTR on. XON/XOFF stays on in all rows.
  const std::vector<Case> cases = {
      {true, true, 1, 1, 1, {}},
      {false, false, 1, 0, 0, {kDsrLow, kCtsLow}},
      {false, false, 0, 0, 0, {kDsrLow, kCtsLow}},  // shown even when not configured
      {true, false, 1, 1, 0, {kCtsLow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dsr " << c.dsr << " cts " << c.cts << " configured " << int(c.configured));
    shelltest::clearScreenLog();
    modem.setDsr(c.dsr);
    modem.setCts(c.cts);
    g_config->dsrDtrFlowControl = g_config->ctsRtsFlowControl = c.configured;
    ASSERT_EQ(initializeModem(com1, *g_config), 1);
    EXPECT_EQ(dsrDtrEnabled, c.dsrDtr);
    EXPECT_EQ(ctsRtsEnabled, c.ctsRts);
    EXPECT_EQ(xonXoffEnabled, 1);
    // A message that never appeared is left out of the returned list, so this checks the order and
    // also that nothing else of the two was shown.
    EXPECT_EQ(appearanceOrder({kDsrLow, kCtsLow}), c.messages);
    closePort();
  }
}

TEST_F(ModemInitTest, InitialisationStringAndTheModemsReply) {
  ASSERT_EQ(initializeModem(com1, *g_config), 1);
  EXPECT_TRUE(portOpen());
  EXPECT_EQ(modem.transmitted(), kDefaultInit);
  EXPECT_TRUE(modem.dtr());
  EXPECT_TRUE(modem.rts());
  EXPECT_EQ(modem.bitsPerSecond(), 2400u);
  EXPECT_EQ(appearanceOrder({"Initializing Modem, Please wait...", "Sending modem initialization string"}),
            (std::vector<std::string>{"Initializing Modem, Please wait...", "Sending modem initialization string"}));
  EXPECT_FALSE(appeared(kNotResponding));
  // The reply stays for the terminal to show.
  std::string reply;
  // initializeModem notices that the modem has answered without using up the answer, unlike
  // sendModemCommand, which purges it. The whole reply must still be readable here.
  for (int c; (c = readByte()) >= 0;) reply += static_cast<char>(c);
  EXPECT_EQ(reply, "\r\nOK\r\n");
}

TEST_F(ModemInitTest, SilentModemIsReportedAndThePortStaysOpen) {
  modem.answers = false;
  // The one key is for the message about the silent modem; keysUsed below confirms that it was
  // taken. The result is still 1, since it tells whether the port could be opened and not whether
  // the modem replied.
  setKeys("x");
  ASSERT_EQ(initializeModem(com1, *g_config), 1);
  EXPECT_TRUE(appeared(kNotResponding));
  EXPECT_TRUE(shelltest::keysUsed());
  EXPECT_TRUE(portOpen());
}

TEST_F(ModemInitTest, CarrierAtStartAsksBeforeSending) {
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    modem.setDcd(true);
    modem.takeTransmitted();
    shelltest::clearScreenLog();
    setKeys(answer);
    ASSERT_EQ(initializeModem(com1, *g_config), 1);
    EXPECT_TRUE(appeared(kCarrierQuestion));
    // Answering N skips only the string: the port is opened and the result is 1 either way.
    EXPECT_EQ(modem.transmitted(), answer[0] == 'N' ? "" : kDefaultInit);
    closePort();
  }
}

TEST_F(ModemInitTest, NoUartAtTheAddress) {
  // Port index 1 is COM2, where the rig has no UART, so the installation fails before any modem
  // string matters.
  PortSettings com2{1, 2, 8, 0, 1};
  EXPECT_EQ(initializeModem(com2, *g_config), 0);
  EXPECT_TRUE(appeared("COM port installation error!"));
  EXPECT_FALSE(portOpen());
}

TEST_F(ModemInitTest, TheConfiguredAddressAndIrqAreWhereTheDriverFindsThePort) {
  struct Case {
    uint16_t address, irq;
    int result;
  };
  // The refused address stands between good ones, so the last row also shows that a failure does
  // not keep the next attempt from working.
  const std::vector<Case> cases = {
      {0x2E8, 5, 1},
      {0x100, 7, 1},
      {0x0F8, 4, 0},   // no card can sit there
      {0x3F8, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    shelltest::clearScreenLog();
    modem.takeTransmitted();
    // Entry 0 is the one com1 refers to through its port index.
    g_config->comPorts[0] = {c.address, c.irq};
    ASSERT_EQ(initializeModem(com1, *g_config), c.result);
    EXPECT_EQ(appeared("COM port installation error!"), c.result == 0);
    // A refused address has left no open port, so there is nothing to compare or close.
    if (c.result == 0) continue;
    EXPECT_EQ(pc::comPort(0)->base(), c.address);
    EXPECT_EQ(pc::comPort(0)->irq(), c.irq);
    EXPECT_EQ(modem.transmitted(), kDefaultInit);   // sent and answered through that UART
    std::string reply;
    for (int ch; (ch = readByte()) >= 0;) reply += static_cast<char>(ch);
    EXPECT_EQ(reply, "\r\nOK\r\n");
    closePort();
  }
  // The UART has been moved about by the cases and must be back in its usual place for later
  // tests.
  pc::resetComPortPlaces();
}

TEST_F(ModemInitTest, StartPortUsesTheConfiguredPortAndEntrySettings) {
  // Speed index 4 must come out as 9600 bit/s and parity index 2 as even; startPort gets nothing
  // but the configuration, so it has to take them from the default entry.
  g_config->defaultPhoneEntry.baudIndex = 4;
  g_config->defaultPhoneEntry.dataBits = 7;
  g_config->defaultPhoneEntry.parityIndex = 2;
  EXPECT_EQ(startPort(*g_config), 1);
  EXPECT_EQ(currentPort.portIndex, 0);
  EXPECT_EQ(modem.bitsPerSecond(), 9600u);
  EXPECT_EQ(modem.dataBits(), 7);
  EXPECT_EQ(modem.parity(), 'E');
  EXPECT_FALSE(appeared("Modem Error"));
}

TEST_F(ModemInitTest, StartPortOffersAnotherPort) {
  struct Case {
    const char* name;
    const char* keys;
    int result;
  };
  const std::vector<Case> cases = {
      // Continue, COM:1, then Enter on speed, data bits, parity and stop bits.
      {"another port", "{Enter}1{Enter}{Enter}{Enter}{Enter}", 1},
      {"no", "N", 0},
      {"Esc in the dialog", "{Enter}{Esc}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shelltest::clearScreenLog();
    // Set anew for each case, so that every one starts from the port that cannot be opened.
    g_config->comPortIndex = 1;  // COM2: nothing at its address
    setKeys(c.keys);
    EXPECT_EQ(startPort(*g_config), c.result);
    EXPECT_TRUE(shelltest::keysUsed());
    // Together with keysUsed this pins the dialogue down exactly: no key is left over and none is
    // asked for beyond the list.
    EXPECT_EQ(shelltest::keysPastEnd(), 0);
    EXPECT_TRUE(appeared("COM port installation error!"));
    EXPECT_TRUE(appeared("Modem Error"));
    EXPECT_TRUE(appeared("Hi There!  There was a problem initializing"));
    // The message counts ports from 1, so index 1 is shown as COM Port 2. In the same way the key
    // 1 in the dialog selects index 0, checked below.
    EXPECT_TRUE(appeared("COM Port 2.  However, you can select the"));
    EXPECT_EQ(portOpen(), c.result == 1);
    if (c.result == 1) {
      EXPECT_EQ(currentPort.portIndex, 0);
      EXPECT_EQ(modem.transmitted(), kDefaultInit);
    }
    // Runs after the refused cases too, when no port is open, so each case begins with the port
    // down.
    shutdownPort();
    modem.takeTransmitted();
  }
}

}  // namespace
