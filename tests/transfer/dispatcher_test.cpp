// runTransfer: the line switched to 8-N-1 without XON/XOFF while the protocol runs and
// restored afterwards, the trimmed name, the status window with its pause (none for
// external protocols), the tunes; and the upload and download prompts.
#include "transfer/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/padded_text.h"
#include "pc/clock.h"
#include "pc/backend/keyboard.h"
#include "serial/uart_driver.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "support/ui_screen.h"
#include "shell/terminal_loop.h"
#include "transfer/status_window.h"
#include "transfer/transfer_prompts.h"
#include "transfer/transfer_values.h"
#include "pc/backend/dos.h"

namespace {

using shelltest::appeared;

// What the line looked like the first time the protocol polled the keyboard; then Esc.
struct Seen {
  bool polled = false;
  int dataBits = 0;
  char parity = 0;
  // Starts at -1, which is neither on nor off, so a record that was never filled cannot pass for
  // XON/XOFF switched off.
  int xonXoff = -1;
  bool window = false;
  uint32_t speed = 0;
};
Seen g_seen;
// The key source is a plain function that captures nothing, so it reaches the fixture's modem
// through this pointer, set in SetUp.
shelltest::ModemStub* g_modem = nullptr;

// Installed as the key source, this runs inside runTransfer whenever the keyboard is polled. The
// first call copies the line's state and queues one Esc; later calls return at once, so the record
// keeps what the protocol saw first.
void pressEscOnFirstPoll() {
  if (g_seen.polled) return;
  g_seen = {true, g_modem->dataBits(), g_modem->parity(), xonXoffEnabled(), transferWindowOpen(), currentLineSpeed()};
  // Scan code 1 with character 27 is the Esc key.
  pc::pushKey(1, 27);
}

// Each test starts on an open line that differs from 8-N-1 without XON/XOFF in data bits, parity
// and flow control, so both the switch during a transfer and the restoring afterwards can be seen.
class DispatcherTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    modem.setDcd(true);
    PortSettings s{0, 2, 7, 2, 1};  // 2400 bit/s, 7 data bits, even parity
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    // The stored settings must match what the port was given, because expectLineRestored compares
    // the modem and this record separately.
    currentPort() = s;
    setXonXoffEnabled(1);
    g_seen = {};
    g_modem = &modem;
  }
  void TearDown() override {
    // The callback reads g_modem, so it is detached before the base class takes its rig down.
    pc::setKeySource(nullptr);
    ShellTest::TearDown();
  }
  // Checks the line twice, as the modem sees it and as the program records it: parity 'E' on the
  // modem is the value 2 in the settings.
  void expectLineRestored() {
    EXPECT_EQ(modem.dataBits(), 7);
    EXPECT_EQ(modem.parity(), 'E');
    EXPECT_EQ(currentPort().dataBits, 7);
    EXPECT_EQ(currentPort().parity, 2);
    EXPECT_EQ(xonXoffEnabled(), 1);
    EXPECT_FALSE(transferWindowOpen());
  }
};

TEST_F(DispatcherTest, EscDuringXmodemRestoresTheLineAfterThePause) {
  pc::setKeySource(pressEscOnFirstPoll);
  g_config->noiseAfterTransfers = 1;
  char path[256] = "   T:\\GOT.BIN  ";
  uint64_t before = shelltest::virtualMs();
  // The return value is 0 although the transfer is cancelled; the protocol's own failure is read
  // from lastTransferCall() below.
  EXPECT_EQ(runTransfer(kDirectionReceive, kProtocolXmodem, path, *g_config), 0);
  ASSERT_TRUE(g_seen.polled);
  EXPECT_EQ(g_seen.dataBits, 8);
  EXPECT_EQ(g_seen.parity, 'N');
  EXPECT_EQ(g_seen.xonXoff, 0);
  EXPECT_TRUE(g_seen.window);
  EXPECT_EQ(g_seen.speed, 2400u);
  expectLineRestored();
  EXPECT_EQ(lastTransferCall().path, "T:\\GOT.BIN");
  EXPECT_NE(lastTransferCall().result, 0);
  EXPECT_TRUE(appeared("You Cancelled Transfer"));
  // The receiver's "C", then the cancel sequence.
  EXPECT_EQ(modem.transmitted(), "C" + std::string(8, '\x18') + std::string(8, '\b'));
  // Measured on the virtual clock, so the pause that keeps the status window readable costs the
  // test no real waiting.
  EXPECT_GE(shelltest::virtualMs() - before, 2000u);
}

TEST_F(DispatcherTest, AnUnknownProtocolFailsWithAStatus) {
  char path[256] = "T:\\";
  // Protocol 8 belongs to no one: the built-in protocols are 0 to 7 and the external slots start
  // at 100.
  EXPECT_EQ(runTransfer(kDirectionSend, 8, path, *g_config), 0);
  expectLineRestored();
  EXPECT_TRUE(appeared("Fatal Error Occured"));
}

TEST_F(DispatcherTest, ExternalProtocolsGetNoWindow) {
  // Slot 1 names no program: the error box, and no status window around it.
  char path[256] = "T:\\";
  // Protocol 100 is the first external slot, externalProtocols[0].
  EXPECT_EQ(runTransfer(kDirectionSend, 100, path, *g_config), 0);
  expectLineRestored();
  EXPECT_TRUE(appeared("Cannot run"));
  EXPECT_FALSE(appeared("Sending:"));
}

TEST_F(DispatcherTest, ZmodemRefillsTheAutoDownloadWindow) {
  g_config->zmodemAutoDownload = 0;
  // 23 characters overfill the window of 20, so no blank from its initial state remains.
  for (char c : std::string("xxxxxxxxxxxxxxxxxxxxxxx")) receiveByte(static_cast<uint8_t>(c));
  // Without this check the test would also pass if the window had been blank all along.
  ASSERT_NE(std::string(receivedTail()), std::string(20, ' '));
  char path[256] = "T:\\";
  runTransfer(kDirectionReceive, kProtocolZmodem, path, *g_config);
  EXPECT_EQ(std::string(receivedTail()), std::string(20, ' '));
}

TEST_F(DispatcherTest, AsksForAFileNameOnlyForSingleFileProtocols) {
  setPaddedText(g_config->externalProtocols[1].name, "Ext");
  g_config->externalProtocols[0].askFileName = 0;
  g_config->externalProtocols[1].askFileName = 1;
  // Indexed by protocol number: 0, 2 and 3 ask for a name, the others do not.
  const int asks[] = {1, 0, 1, 1, 0, 0, 0, 0};
  for (int p = 0; p < kBuiltInProtocols; ++p) EXPECT_EQ(protocolAsksFileName(p, *g_config), asks[p]) << p;
  EXPECT_EQ(protocolAsksFileName(100, *g_config), 0);
  EXPECT_EQ(protocolAsksFileName(101, *g_config), 1);
}

TEST_F(DispatcherTest, SettingsCopiesKeepTheRecordsFields) {
  // The value needs both bytes, so a copy narrowed to one byte would give 0x34 and fail.
  g_config->asciiPacingChar = 0x1234;
  g_config->kermitEolChar = 13;
  g_config->zmodemCrc32 = 1;
  // Packed fields are copied out before comparing (no references to them).
  int pacing = asciiSettingsOf(*g_config).asciiPacingChar;
  int eol = kermitSettingsOf(*g_config).kermitEolChar;
  int crc32 = zmodemSettingsOf(*g_config).zmodemCrc32;
  EXPECT_EQ(pacing, 0x1234);
  EXPECT_EQ(eol, 13);
  EXPECT_EQ(crc32, 1);
}

// Leaves the prompts at two depths: at the protocol list, and at the name prompt that follows a
// protocol letter.
TEST_F(DispatcherTest, CancelledPromptsTouchNothing) {
  struct Case {
    bool upload;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {true, "{Esc}", "Upload Cancelled"},
      {true, "Q", "Upload Cancelled"},
      {true, "X{wait 100}{Esc}", "Upload Cancelled"},
      {false, "{Esc}", "Download Cancelled"},
      {false, "K{wait 100}{Esc}", "Download Cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Several cases expect the same message, so text left from the case before would satisfy
    // appeared().
    shelltest::clearScreenLog();
    shelltest::setKeys(c.keys);
    // SetUp has already changed the format, so the count is compared with its value before the
    // prompt, not with zero.
    int formats = modem.formatChanges();
    if (c.upload) promptUpload(-1, *g_config);
    else promptDownload(-1, *g_config);
    EXPECT_TRUE(appeared(c.message));
    EXPECT_EQ(transferCalls(), 0);
    EXPECT_EQ(modem.formatChanges(), formats);
  }
}

TEST_F(DispatcherTest, UploadPromptOffersTheGuessAndKeepsTheNameForNextTime) {
  ::mkdir(hostPath("UP").c_str(), 0777);
  dostest::writeHostFile(hostPath("UP/REPORT.TXT"), "report");
  setPaddedText(g_config->uploadDirectory, "T:\\UP");
  g_config->guessFileNames = 1;
  char guess[14];
  // Right-aligned in 13 columns: the 10 characters of REPORT.TXT get three blanks in front, and
  // the terminating zero fills the 14th byte.
  std::snprintf(guess, sizeof guess, "%13s", "REPORT.TXT");
  setGuessedFileName(guess);
  // Xmodem, the offered name taken with Enter; the transfer itself then meets Esc.
  shelltest::setKeys("X{wait 100}{Enter}{wait 100}{Esc}");
  promptUpload(kProtocolXmodem, *g_config);
  ASSERT_EQ(transferCalls(), 1);
  EXPECT_EQ(lastTransferCall().direction, kDirectionSend);
  EXPECT_EQ(lastTransferCall().protocol, kProtocolXmodem);
  EXPECT_EQ(lastTransferCall().path, "T:\\UP\\REPORT.TXT");
  EXPECT_STREQ(guessedFileName(), "   REPORT.TXT");
}

TEST_F(DispatcherTest, DownloadPromptTakesANewNameAndBatchProtocolsTheDirectory) {
  ::mkdir(hostPath("dl").c_str(), 0777);
  setPaddedText(g_config->downloadDirectory, "T:\\dl");
  char guess[14];
  std::snprintf(guess, sizeof guess, "%13s", "X.ZIP");
  setGuessedFileName(guess);
  g_config->guessFileNames = 0;
  // End moves to the end of the offered text, so the typed name follows the directory instead of
  // replacing it.
  shelltest::setKeys("X{wait 100}{End}NEW.BIN{Enter}{wait 100}{Esc}");
  promptDownload(-1, *g_config);
  ASSERT_EQ(transferCalls(), 1);
  // The directory was configured as "T:\dl"; the path handed to the transfer is in upper case.
  EXPECT_EQ(lastTransferCall().path, "T:\\DL\\NEW.BIN");
  EXPECT_STREQ(guessedFileName(), "        X.ZIP");  // a download does not change the guess
  // Ymodem asks for no name, so this Esc already meets the running transfer, which got the
  // directory alone as its path.
  shelltest::setKeys("Y{wait 100}{Esc}");
  promptDownload(-1, *g_config);
  // The count runs on through the test, so the second transfer makes it 2.
  ASSERT_EQ(transferCalls(), 2);
  EXPECT_EQ(lastTransferCall().protocol, kProtocolYmodem);
  EXPECT_EQ(lastTransferCall().path, "T:\\DL\\");
}

}  // namespace
