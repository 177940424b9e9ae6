// The terminal loop's receive path, keyboard path and idle work.
#include "shell/terminal_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/keyboard.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "terminal/emulation.h"
#include "transfer/dispatcher.h"
#include "services/paths.h"
#include "ui/window.h"
#include "pc/backend/dos.h"

namespace {

using shelltest::appeared;
using shelltest::screenRow;

class TerminalLoopTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    PortSettings s{0, 8, 8, 0, 1};
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    currentPort() = s;  // what a transfer restores
    resetReceivedTail();
    resetGuessedFileName();
    freshScreen();
    // A script that keeps running: it waits, whatever the carrier does.
    dostest::writeHostFile(hostPath("LOGON.SCP"), "IGNORECD(\"Y\")\nWAITFOR(999,\"never\")\n");
  }
  void freshScreen() {
    resetEmulations();
    setTextAttribute(0x07);
    clearWindow();
    gotoXY(1, 1);
  }
  void feed(const std::string& bytes) {
    for (char c : bytes) receiveByte(static_cast<uint8_t>(c));
  }
  void letTimePass(uint64_t ms) {
    uint64_t end = pc::monotonicMicros() + ms * 1000;
    while (pc::monotonicMicros() < end) pc::idleWaitUntil(end);
  }
  // Types one key (character, or 0 and a scan code) and runs the keyboard step.
  void type(uint8_t ch, uint8_t scan = 0) {
    pc::pushKey(scan, ch);
    keyboardStep();
    letTimePass(2);
  }
  static std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }
};

// What each received byte becomes under the active entry's translations: the capture
// takes it as it arrived, the screen and the scrollback what is left after them.
TEST_F(TerminalLoopTest, ReceivePathOrder) {
  struct Case {
    const char* name;
    int terminalType;
    bool strip, destructiveBs, lfAfterCr, capturing;
    std::string in;
    std::string captured, passedOn;
    std::string scrolledBack;  // of what is passed on, the printable characters and CR
    std::vector<std::string> rows;  // screen rows from the top, trailing blanks trimmed
    int cursorColumn, cursorRow;
  };
  const std::vector<Case> cases = {
      {"plain", 0, false, false, false, true, "AB", "AB", "AB", "AB", {"AB"}, 3, 1},
      {"not capturing", 0, false, false, false, false, "AB", "", "AB", "AB", {"AB"}, 3, 1},
      {"strip high bit", 0, true, false, false, true, "\xC1", "\xC1", "A", "A", {"A"}, 2, 1},
      {"high bit kept", 0, false, false, false, true, "\xC1", "\xC1", "\xC1", "", {"\xC1"}, 2, 1},
      {"destructive BS", 0, false, true, false, true, "AB\b", "AB\b", "AB\b", "AB", {"A"}, 2, 1},
      {"plain BS", 0, false, false, false, true, "AB\b", "AB\b", "AB\b", "AB", {"AB"}, 2, 1},
      {"LF after CR", 0, false, false, true, true, "AB\rC", "AB\rC", "AB\rC", "AB\rC", {"AB", "C"}, 2, 2},
      {"CR alone", 0, false, false, false, true, "AB\rC", "AB\rC", "AB\rC", "AB\rC", {"CB"}, 2, 1},
      {"CR LF with LF after CR", 0, false, false, true, true, "A\r\nB", "A\r\nB", "A\r\nB", "A\rB", {"A", "", "B"}, 2, 3},
      {"ANSI consumes its sequences", 1, false, false, false, true, "\x1b[1mX", "\x1b[1mX", "X", "X", {"X"}, 2, 1},
      {"unknown terminal type", 9, false, false, false, true, "AB", "AB", "", "", {""}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectoryEntry& e = phoneDirectory().activeEntry;
    e.terminalType = static_cast<uint8_t>(c.terminalType);
    e.stripHighBits = c.strip;
    e.destructiveBackspace = c.destructiveBs;
    e.addLfAfterCr = c.lfAfterCr;
    resetSessionCapture();
    if (c.capturing) {
      ASSERT_TRUE(captureOpen("T:\\CASE.SES"));
    }
    resetScrollback();
    freshScreen();
    feed(c.in);
    const SessionCapture& capture = sessionCapture();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(capture.buffer), capture.count), c.captured);
    EXPECT_EQ(scrollbackText(), c.scrolledBack);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(trimmed(screenRow(int(r) + 1)), c.rows[r]) << "row " << r + 1;
    EXPECT_EQ(cursorX(), c.cursorColumn);
    EXPECT_EQ(cursorY(), c.cursorRow);
    std::string tail = receivedTail();
    EXPECT_EQ(tail.substr(tail.size() - c.passedOn.size()), c.passedOn);
  }
}

// Type 5 takes received bytes in runs. Whatever the cuts (every byte alone, one run, runs
// cut inside a sequence, a UTF-8 character and the Zmodem start, and before the XOFF),
// each byte consumer sees the same: the capture every byte as it came, the scrollback
// and the received tail what is passed on, the Zmodem detector its start once and at its
// last byte, and the screen the same cells and cursor.
TEST_F(TerminalLoopTest, RunsKeepEveryByteConsumerExact) {
  const std::string zmodemStart = std::string("rz\r**\x18") + "B";
  const std::string stream = std::string("\x1b[2J\x1b[H\x1b[1;33mcaf\xc3\xa9\x1b[0m \x1b(0lqk\x1b(B login:\r\n") +
                             "\x13" + zmodemStart + "00000000000000\r\nafter\x1b[3;5Hend";
  struct Seen {
    std::string captured, scrolledBack, tail, rows;
    int transfers = 0;
    std::string tailAtTransfer;
    int column = 0, row = 0;
  };
  auto play = [&](const std::vector<size_t>& cuts) {
    DirectoryEntry& e = phoneDirectory().activeEntry;
    e.terminalType = kUnixHostType;
    e.stripHighBits = false;
    e.addLfAfterCr = false;
    g_config->zmodemAutoDownload = 1;
    resetSessionCapture();
    EXPECT_TRUE(captureOpen("T:\\RUNS.SES"));
    resetScrollback();
    resetReceivedTail();
    clearTransferCalls();
    freshScreen();
    Seen seen;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(stream.size());
    for (size_t end : ends) {
      receiveRun(reinterpret_cast<const uint8_t*>(stream.data()) + from, end - from);
      from = end;
      if (transferCalls() == 1 && seen.transfers == 0) {
        seen.transfers = 1;
        seen.tailAtTransfer = stream.substr(0, end);
      }
    }
    const SessionCapture& capture = sessionCapture();
    seen.captured.assign(reinterpret_cast<const char*>(capture.buffer), capture.count);
    seen.scrolledBack = scrollbackText();
    seen.tail = receivedTail();
    seen.transfers = transferCalls();
    for (int r = 1; r <= 4; ++r) seen.rows += trimmed(screenRow(r)) + "|";
    seen.column = cursorX();
    seen.row = cursorY();
    return seen;
  };
  std::vector<size_t> everyByte;
  for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
  const size_t zStart = stream.find(zmodemStart);
  const Seen reference = play(everyByte);
  EXPECT_EQ(reference.captured, stream);
  EXPECT_EQ(reference.rows.substr(0, 16), "caf\x82 \xda\xc4\xbf login:|");
  EXPECT_EQ(reference.transfers, 1);
  EXPECT_EQ(reference.tailAtTransfer, stream.substr(0, zStart + zmodemStart.size()));
  const std::vector<std::vector<size_t>> cutsCases = {
      {},                                    // one run
      {2, 20, 27},                           // inside "\x1b[2J", a CSI and the UTF-8 e
      {stream.find('\x13'), zStart + 3, zStart + zmodemStart.size() - 1},  // before the XOFF, inside the start
  };
  for (const std::vector<size_t>& cuts : cutsCases) {
    SCOPED_TRACE(testing::Message() << cuts.size() << " cuts");
    const Seen seen = play(cuts);
    EXPECT_EQ(seen.captured, reference.captured);
    EXPECT_EQ(seen.scrolledBack, reference.scrolledBack);
    EXPECT_EQ(seen.tail, reference.tail);
    EXPECT_EQ(seen.rows, reference.rows);
    EXPECT_EQ(seen.column, reference.column);
    EXPECT_EQ(seen.row, reference.row);
    EXPECT_EQ(seen.transfers, 1);
  }
}

// While a script runs, its statements act between received bytes: a WAITFOR target in the
// middle of a run is met at its last byte, and what the script sends then goes out before
// the host's reply to a query that follows in the same run.
TEST_F(TerminalLoopTest, ScriptSeesAType5RunByteByByte) {
  DirectoryEntry& e = phoneDirectory().activeEntry;
  e.terminalType = kUnixHostType;
  dostest::writeHostFile(hostPath("LOGIN.SCP"), "IGNORECD(\"Y\")\nWAITFOR(30,\"login:\")\nXMIT(\"me\")\nWAITFOR(999,\"never\")\n");
  startScript("LOGIN");
  ASSERT_TRUE(scriptRunning());
  modem.takeTransmitted();
  const std::string run = "\x1b[1mlog\x1b[0min: ....\x1b[6n";
  ASSERT_EQ(endsReceivedRun(receivedRunEnd(), 'x'), true);  // the loop reads one byte at a time
  receiveRun(reinterpret_cast<const uint8_t*>(run.data()), run.size());
  letTimePass(50);
  EXPECT_EQ(modem.takeTransmitted(), "me\x1b[1;12R");
  closeScript(false);
}

TEST_F(TerminalLoopTest, ReceivedTailKeepsTheNewest18) {
  EXPECT_EQ(std::string(receivedTail()), std::string(20, ' '));
  feed("0123456789abcdefghijKLM");
  EXPECT_EQ(std::string(receivedTail()), "56789abcdefghijKLM");
}

TEST_F(TerminalLoopTest, ZmodemStartBeginsADownload) {
  const std::string start = std::string("rz\r**") + '\x18';
  for (int type : {0, 1, 3}) {
    for (bool enabled : {true, false}) {
      SCOPED_TRACE(testing::Message() << "terminal type " << type << (enabled ? " on" : " off"));
      phoneDirectory().activeEntry.terminalType = static_cast<uint8_t>(type);
      g_config->zmodemAutoDownload = enabled;
      resetEmulations();
      resetReceivedTail();
      clearTransferCalls();
      feed(start);
      EXPECT_EQ(transferCalls(), 0);
      feed("B");
      ASSERT_EQ(transferCalls(), enabled ? 1 : 0);
      if (!enabled) continue;
      EXPECT_EQ(lastTransferCall().direction, kDirectionReceive);
      EXPECT_EQ(lastTransferCall().protocol, kProtocolZmodem);
      EXPECT_EQ(lastTransferCall().path, normalizeDirectory(g_config->downloadDirectory));
      EXPECT_EQ(std::string(receivedTail()), std::string(20, ' '));  // refilled by the dispatcher
      feed("00");
      EXPECT_EQ(transferCalls(), 1);
    }
  }
}

// A sender's start that comes while the script's next statement is RECVFILE(Z) is that
// statement's transfer (the script sees each byte before the detector does); while the
// script waits on something else, the automatic download takes it. One transfer either way.
TEST_F(TerminalLoopTest, ZmodemStartDuringAScript) {
  struct Case {
    const char* script;
    std::string path;
  };
  g_config->zmodemAutoDownload = 1;
  const Case cases[] = {
      {"IGNORECD(\"Y\")\nWAITFOR(999,\"never\")\n", normalizeDirectory(g_config->downloadDirectory)},
      {"IGNORECD(\"Y\")\nRECVFILE(Z,\"\",\"T:\\MINE\")\nWAITFOR(999,\"never\")\n", "T:\\MINE\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    dostest::writeHostFile(hostPath("GET.SCP"), c.script);
    startScript("GET");
    resetReceivedTail();
    clearTransferCalls();
    modem.queueReceive(std::string("rz\r**\x18" "B00000000000000\r\x8a\x11"));
    letTimePass(5);
    for (int b; (b = readByte()) >= 0;) receiveByte(static_cast<uint8_t>(b));
    EXPECT_EQ(transferCalls(), 1);
    EXPECT_EQ(lastTransferCall().path, c.path);
    closeScript(false);
  }
}

TEST_F(TerminalLoopTest, XoffNoticeAndResume) {
  for (uint8_t xonXoff : {1, 0}) {
    SCOPED_TRACE(int(xonXoff));
    setXonXoffEnabled(xonXoff);
    shelltest::clearScreenLog();
    modem.queueReceive(uint8_t{0x13});
    letTimePass(1);
    uint64_t begin = pc::monotonicMicros();
    for (int c; (c = readByte()) >= 0;) receiveByte(static_cast<uint8_t>(c));
    receiveByte(0x13);  // also when the driver kept it out of the ring
    double ms = double(pc::monotonicMicros() - begin) / 1000;
    EXPECT_EQ(appeared("XOFF Received"), xonXoff == 1);
    EXPECT_GE(ms, xonXoff ? 300 : 0);
    EXPECT_LT(ms, xonXoff ? 700 : 1);
    EXPECT_FALSE(flowFlags() & kRemoteXoff);
    modem.takeTransmitted();
    sendByte('x');
    letTimePass(1);
    EXPECT_EQ(modem.transmitted(), "x");
  }
}

// A burst of XOFFs shows one notice; an XOFF after a pause shows it again.
TEST_F(TerminalLoopTest, XoffBurstShowsOneNotice) {
  setXonXoffEnabled(1);
  auto msFor = [](int xoffs) {
    uint64_t begin = pc::monotonicMicros();
    for (int i = 0; i < xoffs; ++i) receiveByte(0x13);
    return (pc::monotonicMicros() - begin) / 1000;
  };
  EXPECT_EQ(msFor(1000), 300u);
  letTimePass(100);
  EXPECT_EQ(msFor(1), 0u);  // still the same burst
  letTimePass(200);
  shelltest::clearScreenLog();
  EXPECT_EQ(msFor(1), 300u);
  EXPECT_TRUE(appeared("XOFF Received"));
  EXPECT_FALSE(flowFlags() & kRemoteXoff);
}

TEST_F(TerminalLoopTest, KeysThroughTheEntrysTranslations) {
  struct Case {
    const char* name;
    uint8_t ch, scan;
    bool strip, bsSendsBs, echo;
    std::string sent;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"letter", 'a', 0x1E, false, true, false, "a", ""},
      {"echo", 'a', 0x1E, false, true, true, "a", "a"},
      {"BS", 8, 0x0E, false, true, false, "\b", ""},
      {"BS sends DEL", 8, 0x0E, false, false, false, "\x7f", ""},
      {"strip", 0xC1, 0, true, true, false, "A", ""},
      {"no strip", 0xC1, 0, false, true, false, "\xC1", ""},
      {"reserved Alt-G", 0, 0x22, false, true, true, "", ""},
      {"TTY key map", 0, 0x3F, false, true, false, "\x3F", ""},  // F5 in TTY: its scan code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectoryEntry& e = phoneDirectory().activeEntry;
    e.terminalType = 0;
    e.stripHighBits = c.strip;
    e.backspaceSendsBs = c.bsSendsBs;
    setLocalEchoOn(c.echo);
    freshScreen();
    modem.takeTransmitted();
    type(c.ch, c.scan);
    EXPECT_EQ(modem.transmitted(), c.sent);
    EXPECT_EQ(trimmed(screenRow(1)), c.shown);
  }
}

TEST_F(TerminalLoopTest, GuessedFileNameKeepsTheLast12PrintableKeys) {
  EXPECT_EQ(std::string(guessedFileName()), std::string(13, ' '));
  for (char c : std::string("get FILE.ZIP\r")) type(static_cast<uint8_t>(c));
  EXPECT_EQ(std::string(guessedFileName()), " getFILE.ZIP");
  for (char c : std::string("0123456789ABCDEF")) type(static_cast<uint8_t>(c));
  EXPECT_EQ(std::string(guessedFileName()), "456789ABCDEF");
}

TEST_F(TerminalLoopTest, EscWhileAScriptRuns) {
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    startScript("LOGON");
    modem.takeTransmitted();
    shelltest::clearScreenLog();
    shelltest::setKeys(answer);
    type(27, 0x01);
    EXPECT_TRUE(appeared("Quit Script?"));
    EXPECT_EQ(modem.transmitted(), answer[0] == 'N' ? "\x1b" : "");
    EXPECT_EQ(scriptRunning(), answer[0] == 'N');
  }
  closeScript(false);
  modem.takeTransmitted();
  type(27, 0x01);
  EXPECT_EQ(modem.transmitted(), "\x1b");  // no script: Esc goes to the remote at once
}

TEST_F(TerminalLoopTest, AltXAsksBeforeQuitting) {
  for (const char* answer : {"N", "{Enter}"}) {
    SCOPED_TRACE(answer);
    shelltest::clearScreenLog();
    shelltest::setKeys(answer);
    type(0, 0x2D);
    EXPECT_TRUE(appeared("Exit from Vortel?"));
    EXPECT_EQ(quitRequested(), answer[0] == 'N' ? 0 : 1);
  }
  EXPECT_EQ(modem.transmitted(), "");
}

TEST_F(TerminalLoopTest, EventCompletedWaitsForTheScriptAndTheLine) {
  setTimedEventWaiting(1);
  startScript("LOGON");
  idleWork();
  EXPECT_EQ(timedEventWaiting(), 1);
  closeScript(false);
  modem.setDcd(true);
  letTimePass(1);
  idleWork();
  EXPECT_EQ(timedEventWaiting(), 1);
  modem.setDcd(false);
  letTimePass(1);
  shelltest::setKeys("{wait 20000}x");
  uint64_t begin = pc::monotonicMicros();
  idleWork();
  EXPECT_EQ(timedEventWaiting(), 0);
  EXPECT_TRUE(appeared("Event Completed"));
  EXPECT_GE(pc::monotonicMicros() - begin, 20'000'000u);  // shown again and again until the key
  EXPECT_TRUE(shelltest::keysUsed());
}

TEST_F(TerminalLoopTest, DialScreenReopensOnlyAfterTheCall) {
  g_config->dialScreenAfterCalls = 1;
  phoneDirectory().dialScreenPending = 1;
  modem.setDcd(true);
  letTimePass(1);
  idleWork();
  EXPECT_EQ(phoneDirectory().dialScreenPending, 1);
  modem.setDcd(false);
  letTimePass(1);
  shelltest::setKeys("{Esc}");
  idleWork();
  EXPECT_EQ(phoneDirectory().dialScreenPending, 0);
  EXPECT_TRUE(appeared("Dial Screen"));
}

}  // namespace
