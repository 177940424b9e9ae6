// ASCII uploads and downloads against a scripted remote on the virtual clock: the line
// translations, blank-line expansion, pacing by time and by the pacing character, the
// XOFF pause, the abort character, Ctrl-Z endings and the silent periods.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "pc/clock.h"
#include "pc/backend/machine.h"
#include "serial/uart_driver.h"
#include "support/shell_rig.h"
#include "support/text_files.h"
#include "transfer/ascii_transfer.h"
#include "transfer/dispatcher.h"
#include "transfer/transfer_values.h"

namespace {

// A remote that can answer each byte it receives.
class Remote : public shelltest::ModemStub {
 public:
  // Called for each byte the stub accepts. An empty string means no answer, and with no function
  // set the remote only listens.
  std::function<std::string(uint8_t)> onByte;
  bool transmit(uint8_t byte) override {
    if (!ModemStub::transmit(byte)) return false;
    if (onByte) {
      std::string reply = onByte(byte);
      // The reply is due 1 ms later on the clock, so it arrives after the byte that caused it and
      // not during its transmission.
      if (!reply.empty()) queueReceiveAt(pc::monotonicMicros() + 1000, reply);
    }
    return true;
  }
};

using textfiles::readFile;

// Settings as the record holds them: upload CR/LF modes, download CR/LF modes, ...
struct Modes {
  // As the cases below show, 0 keeps the character and 1 drops it; 2 makes a CR add an LF, or an
  // LF gain a CR before it.
  int upCr = 0, upLf = 0, downCr = 0, downLf = 0;
  bool strip = false, expand = false, echo = false;
  // Paces are in tenths of a second, so 2 is 200 ms. With pacing at 0 the upload does not wait for
  // the remote after a line.
  int charPace = 0, linePace = 0, abort = 0, pacing = 0;
};

class AsciiTransfer : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shelltest::offerEscAfterScript(false);
    remote.answers = false;
    ASSERT_TRUE(shelltest::openPortOn(remote));
  }
  // Writes every member of Modes on each call, so settings from one case of a loop cannot leak
  // into the next.
  AsciiSettings settings(const Modes& m) {
    ConfigRecord& c = *g_config;
    c.asciiUploadCrMode = static_cast<uint16_t>(m.upCr);
    c.asciiUploadLfMode = static_cast<uint16_t>(m.upLf);
    c.asciiDownloadCrMode = static_cast<uint16_t>(m.downCr);
    c.asciiDownloadLfMode = static_cast<uint16_t>(m.downLf);
    c.asciiStripHighBits = m.strip;
    c.asciiExpandBlankLines = m.expand;
    c.asciiUploadLocalEcho = m.echo;
    c.asciiCharPaceTenths = static_cast<uint16_t>(m.charPace);
    c.asciiLinePaceTenths = static_cast<uint16_t>(m.linePace);
    c.asciiRemoteAbortChar = static_cast<uint16_t>(m.abort);
    c.asciiPacingChar = static_cast<uint16_t>(m.pacing);
    return asciiSettingsOf(c);
  }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // upload opens it, and binary mode keeps its line ends exact. Bytes and times from earlier
  // uploads are dropped first, so the checks see this one alone.
  int upload(const std::string& text, const Modes& m) {
    std::ofstream(hostPath("UP.TXT"), std::ios::binary).write(text.data(), std::streamsize(text.size()));
    resetTransferValues();
    remote.takeTransmitted();
    remote.transmitTimesUs.clear();
    AsciiSettings s = settings(m);
    char path[256] = "T:\\UP.TXT";
    return asciiUpload(s, path);
  }
  // The path must be a writable buffer: when the name is already taken, the download puts the name
  // it used there.
  int download(const Modes& m, char* path) {
    resetTransferValues();
    AsciiSettings s = settings(m);
    return asciiDownload(s, path);
  }
  Remote remote;
};

const std::string kBlanks(78, ' ');

TEST_F(AsciiTransfer, UploadTranslations) {
  struct Case {
    const char* what;
    std::string file;
    Modes modes;
    std::string sent;
  };
  Modes expand, crAddLfStrip, lfAdd, crStrip, strip, echo;
  expand.expand = true;
  crAddLfStrip.upCr = 2;
  crAddLfStrip.upLf = 1;
  lfAdd.upLf = 2;
  crStrip.upCr = 1;
  strip.strip = true;
  echo.echo = true;
  // Without local echo a Ctrl-Z follows the file's last byte. In the fourth case each CR goes out
  // as CR LF and the file's own LF is dropped, so the line ends look unchanged. Stripping the high
  // bit turns 0xC1 into 0x41, A, and 0xE2 into 0x62, b.
  const Case cases[] = {
      {"nothing changed", "A\r\nB\xC1", {}, "A\r\nB\xC1\x1A"},
      {"blank line expanded", "A\r\n\r\nB", expand, "A\r\n" + kBlanks + "\r\nB\x1A"},
      {"blank line kept without expansion", "A\r\n\r\nB", {}, "A\r\n\r\nB\x1A"},
      {"CR adds LF, file's LF dropped", "A\r\nB\r\n", crAddLfStrip, "A\r\nB\r\n\x1A"},
      {"Unix line ends get CR", "A\nB\n", lfAdd, "A\r\nB\r\n\x1A"},
      {"CR stripped", "A\r\nB", crStrip, "A\nB\x1A"},
      {"high bits stripped", "\xC1\xE2\r\n", strip, "Ab\r\n\x1A"},
      {"local echo: no Ctrl-Z", "AB\r\n", echo, "AB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(upload(c.file, c.modes), 0);
    EXPECT_EQ(remote.takeTransmitted(), c.sent);
  }
}

TEST_F(AsciiTransfer, UploadPacing) {
  // Gaps between bytes leaving the line, in ms: characters pace after each ordinary
  // character and LF, lines after each CR.
  Modes m;
  m.charPace = 2;
  m.linePace = 5;
  ASSERT_EQ(upload("AB\r\nC", m), 0);
  const auto& t = remote.transmitTimesUs;
  // A, B, CR, LF, C and the closing Ctrl-Z. Gap i lies between byte i and the next, so gap 2
  // follows the CR; its limit of 600 ms also shows that the 200 ms character pace is not added to
  // the line pace.
  ASSERT_EQ(t.size(), 6u);
  auto gapMs = [&](size_t i) { return (t[i + 1] - t[i]) / 1000; };
  EXPECT_GE(gapMs(0), 200u);  // after A
  EXPECT_LT(gapMs(0), 300u);
  EXPECT_GE(gapMs(2), 500u);  // after CR
  EXPECT_LT(gapMs(2), 600u);
  EXPECT_GE(gapMs(3), 200u);  // after LF
}

TEST_F(AsciiTransfer, PacingCharacterHoldsEachLine) {
  struct Case {
    const char* what;
    std::string answer;  // what the remote sends after each LF it receives
    int result;
    std::string sent;
  };
  // Characters before the pacing character are skipped. Both failures stop after the first line
  // and send no Ctrl-Z.
  const Case cases[] = {
      {"pacing character after each line", "xy>", 0, "one\r\ntwo\r\n\x1A"},
      {"abort character instead", "!", 1, "one\r\n"},
      {"only other characters: ten misses", "xy", 1, "one\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remote.onByte = [&](uint8_t b) { return b == '\n' ? c.answer : std::string(); };
    Modes m;
    m.pacing = '>';
    m.abort = '!';
    uint64_t before = shelltest::virtualMs();
    EXPECT_EQ(upload("one\r\ntwo\r\n", m), c.result);
    EXPECT_EQ(remote.takeTransmitted(), c.sent);
    if (c.answer == "xy") {
      // The two wrong characters arrive within milliseconds of the LF, so nearly all of this time
      // is spent waiting in silence.
      EXPECT_GE(shelltest::virtualMs() - before, 14000u);
    }
  }
  // The function refers to the loop's case, which is gone by now, so it must not be called again.
  remote.onByte = nullptr;
}

TEST_F(AsciiTransfer, XoffPausesTheUpload) {
  // A file longer than the transmit ring, so the upload is still reading it when the
  // remote's XOFF arrives; the longest gap on the line is the pause.
  const std::string file(3000, 'A');
  struct Case {
    const char* what;
    uint64_t xonAfterMs;  // 0: no XON at all
    uint64_t minGapMs, maxGapMs;
  };
  // Bytes that still leave the line after the XOFF arrives shorten the gap, so the first minimum
  // is below 3000 ms. Ten waits within 17 to 21 seconds come to about two seconds each.
  const Case cases[] = {{"XON after 3 s resumes", 3000, 2700, 3100},
                        {"no XON: goes on after ten waits", 0, 17000, 21000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int count = 0;
    remote.onByte = [&](uint8_t) {
      // Only the tenth byte sets off the script, so each upload gets a single XOFF. The count
      // starts afresh for each case.
      if (++count != 10) return std::string();
      remote.queueReceiveAt(pc::monotonicMicros() + 1000, "\x13");
      if (c.xonAfterMs) remote.queueReceiveAt(pc::monotonicMicros() + c.xonAfterMs * 1000, "\x11");
      return std::string();
    };
    ASSERT_EQ(upload(file, {}), 0);
    // The pause may neither lose nor repeat a byte.
    EXPECT_EQ(remote.takeTransmitted(), file + "\x1A");
    const auto& t = remote.transmitTimesUs;
    uint64_t longest = 0;
    for (size_t i = 1; i < t.size(); ++i) longest = std::max(longest, (t[i] - t[i - 1]) / 1000);
    EXPECT_GE(longest, c.minGapMs);
    EXPECT_LE(longest, c.maxGapMs);
  }
  remote.onByte = nullptr;
}

TEST_F(AsciiTransfer, DownloadTranslationsAndEndings) {
  struct Case {
    const char* what;
    std::string received;
    Modes modes;
    int result;
    std::string file;
  };
  Modes lfAdd, crStrip, crAddLfStrip, strip, abort;
  lfAdd.downLf = 2;
  crStrip.downCr = 1;
  crAddLfStrip.downCr = 2;
  crAddLfStrip.downLf = 1;
  strip.strip = true;
  abort.abort = '!';
  // The file ends in one Ctrl-Z whether it was received or the transfer ended by abort or silence.
  // In the fourth case both CRs become CR LF and the one received LF is dropped.
  const Case cases[] = {
      {"kept as received, Ctrl-Z ends", "A\r\nB\x1A" "after", {}, 0, "A\r\nB\x1A"},
      {"LF gets CR", "A\nB\x1A", lfAdd, 0, "A\r\nB\x1A"},
      {"CR dropped", "A\r\nB\x1A", crStrip, 0, "A\nB\x1A"},
      {"CR adds LF, LF dropped", "A\rB\r\n\x1A", crAddLfStrip, 0, "A\r\nB\r\n\x1A"},
      {"high bits stripped", "\xC1\xE2\x1A", strip, 0, "Ab\x1A"},
      {"XON and XOFF dropped", "A\x11\x13" "B\x1A", {}, 0, "AB\x1A"},
      {"abort character: fails, file ends in Ctrl-Z", "AB!CD", abort, 1, "AB\x1A"},
      {"ten silent periods end it", "AB", {}, 0, "AB\x1A"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some cases leave bytes unread, such as "after" behind the Ctrl-Z or "CD" behind the abort
    // character. Both the remote's queue and the driver are emptied, or those bytes would begin
    // the next file.
    remote.clearReceive();
    purgeReceive();
    remote.queueReceive(c.received);
    // Each case needs a new name, because a download does not overwrite an existing file and the
    // check would then read the older one.
    std::string name = "D" + std::to_string(round++) + ".TXT";
    char path[256];
    std::snprintf(path, sizeof path, "T:\\%s", name.c_str());
    uint64_t before = shelltest::virtualMs();
    EXPECT_EQ(download(c.modes, path), c.result);
    EXPECT_EQ(readFile(hostPath(name)), c.file);
    if (c.received == "AB") {
      uint64_t took = shelltest::virtualMs() - before;
      EXPECT_GE(took, 18000u);
      EXPECT_LE(took, 21000u);
    }
  }
}

TEST_F(AsciiTransfer, DownloadWakesAQuietRemoteAndKeepsExistingFiles) {
  std::ofstream(hostPath("GOT.TXT")) << "old";
  remote.takeTransmitted();
  // Data comes at 5 seconds, after the waits that end at 2 and 4 seconds and before a third could
  // end, hence exactly two CRs.
  remote.queueReceiveAt(pc::monotonicMicros() + 5'000'000, "new\x1A");
  char path[256] = "T:\\GOT.TXT";
  EXPECT_EQ(download({}, path), 0);
  // The last letter of the extension gives way to a digit, and the caller's buffer shows the new
  // name.
  EXPECT_EQ(std::string(path), "T:\\GOT.TX0");
  EXPECT_EQ(readFile(hostPath("GOT.TX0")), "new\x1A");
  EXPECT_EQ(readFile(hostPath("GOT.TXT")), "old");
  EXPECT_EQ(remote.takeTransmitted(), "\r\r");  // one CR after each 2-second wait

  // Nobody there at all: about twenty seconds, then failure.
  remote.clearReceive();
  char quiet[256] = "T:\\QUIET.TXT";
  uint64_t before = shelltest::virtualMs();
  EXPECT_EQ(download({}, quiet), 1);
  EXPECT_GE(shelltest::virtualMs() - before, 18000u);
  EXPECT_LE(shelltest::virtualMs() - before, 22000u);
}

}  // namespace
