// Session capture in the program's own process: what reaches the file for a received
// stream, when blocks are written, the Close / Pause / Resume menu and the failures.
#include "capture/session_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "common/config_record.h"
#include "common/padded_text.h"
#include "dialer/phone_directory.h"
#include "shell/terminal_loop.h"
#include "support/shell_rig.h"
#include "support/text_files.h"
#include "terminal/emulation.h"
#include "pc/backend/dos.h"

namespace {

using shelltest::appeared;
using shelltest::appearanceOrder;
using textfiles::asTextModeStores;
using textfiles::readFile;

class SessionCaptureTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    resetEmulations();
    setPaddedText(g_config->sessionCapturePath, "T:\\CAPTURE.SES");
  }
  // Alt-S with the keys given to its prompt or menu.
  void command(const std::string& keys) {
    shelltest::setKeys(keys);
    captureCommand(g_config->sessionCapturePath);
  }
  void feed(const std::string& bytes) {
    for (char c : bytes) receiveByte(static_cast<uint8_t>(c));
  }
  std::string captured() { return readFile(hostPath("CAPTURE.SES")); }
};

TEST_F(SessionCaptureTest, StreamIsStoredAsReceivedAfterWhatTheFileHeld) {
  std::ofstream(hostPath("CAPTURE.SES"), std::ios::binary) << "earlier\r\n";
  // ANSI with the high bit stripped: the screen gets "A" for 0xC1, the file 0xC1.
  phoneDirectory().activeEntry.terminalType = 1;
  phoneDirectory().activeEntry.stripHighBits = 1;
  std::string stream = "\x1b[2J\x1b[1;31mRed\x1b[0m \xC1\xFF\x80 text\r\nnext line\r\nLF alone\n";
  for (int b = 0; b < 256; ++b) stream += static_cast<char>(b);
  for (int i = 0; i < 100; ++i) stream += "line " + std::to_string(i) + "\r\n";  // past one block

  command("{Enter}");
  ASSERT_EQ(captureState(), kCaptureRecording);
  feed(stream);
  ASSERT_GT(stream.size(), 1024u);
  EXPECT_EQ(sessionCapture().count, stream.size() % 1024);
  EXPECT_EQ(captureShutdown(), 1);
  EXPECT_EQ(captureState(), kCaptureClosed);
  EXPECT_EQ(captured(), "earlier\r\n" + asTextModeStores(stream));
  EXPECT_TRUE(appeared("Closing Session Capture file"));
}

TEST_F(SessionCaptureTest, OneBlockIsWrittenWhenThe1024thByteArrives) {
  command("{Enter}");
  feed(std::string(1023, 'x'));
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(sessionCapture().count, 1023);
  feed("y");
  EXPECT_EQ(captured(), std::string(1023, 'x') + "y");
  EXPECT_EQ(sessionCapture().count, 0);
  EXPECT_EQ(sessionCapture().empty, 1);
}

TEST_F(SessionCaptureTest, PauseAndResumeLoseExactlyTheBytesBetween) {
  command("{Enter}");
  feed("one ");
  command("P");
  EXPECT_EQ(captureState(), kCapturePaused);
  EXPECT_TRUE(appeared("Session Capture File"));
  EXPECT_TRUE(appeared("Pause"));
  EXPECT_FALSE(appeared("Resume"));
  feed("LOST");
  command("X");
  EXPECT_EQ(captureState(), kCapturePaused);
  command("R");
  EXPECT_TRUE(appeared("Resume"));
  EXPECT_EQ(captureState(), kCaptureRecording);
  feed("two\r\n");
  command("{Esc}");
  EXPECT_EQ(captureState(), kCaptureRecording);
  feed("three");
  // Close writes the partly filled buffer.
  command("C");
  EXPECT_EQ(captureState(), kCaptureClosed);
  EXPECT_EQ(captured(), "one two\r\r\nthree");
  feed("after");
  EXPECT_EQ(captured(), "one two\r\r\nthree");
}

TEST_F(SessionCaptureTest, EscAtThePromptStartsNothing) {
  command("{Esc}");
  EXPECT_EQ(captureState(), kCaptureClosed);
  feed("abc");
  EXPECT_EQ(captureShutdown(), 1);
  EXPECT_FALSE(appeared("Closing Session Capture file"));
}

TEST_F(SessionCaptureTest, ReadOnlyFileIsNotOpened) {
  std::ofstream(hostPath("CAPTURE.SES"), std::ios::binary) << "kept";
  ASSERT_EQ(chmod(hostPath("CAPTURE.SES").c_str(), 0444), 0);
  command("{Enter}");
  EXPECT_EQ(captureState(), kCaptureClosed);
  EXPECT_TRUE(appeared("Error opening Session Capture file"));
  EXPECT_EQ(captured(), "kept");
}

// A full disk (the host's /dev/full) is told at the block write that meets it, and at
// the last write when quitting; the capture is closed either way.
TEST_F(SessionCaptureTest, FullDiskIsReportedAndClosesTheCapture) {
  struct Case {
    const char* name;
    int bytes;
    bool shutDownAfter;
  };
  for (const Case& c : {Case{"block write", 1024, false}, Case{"quitting", 10, true}}) {
    SCOPED_TRACE(c.name);
    shelltest::clearScreenLog();
    ASSERT_TRUE(captureOpen("/dev/full"));
    feed(std::string(static_cast<size_t>(c.bytes), 'z'));
    if (c.shutDownAfter) {
      EXPECT_EQ(captureShutdown(), 0);
    }
    EXPECT_EQ(captureState(), kCaptureClosed);
    EXPECT_EQ(appearanceOrder({"Error writing to Session Capture file!", "Closing Session Capture file",
                               "Error Closing Session Capture File"}),
              (std::vector<std::string>{"Error writing to Session Capture file!", "Closing Session Capture file"}));
  }
}

}  // namespace
