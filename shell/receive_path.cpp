// Every received byte, in this order: capture, the active entry's translations, the
// XOFF notice, the emulation, then scrollback, script and the Zmodem detector for what
// the emulation passes on.
#include <cstdio>
#include <cstring>

#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/clock.h"
#include "script/script_state.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "terminal/emulation.h"
#include "transfer/dispatcher.h"
#include "services/burst.h"
#include "ui/message_box.h"
#include "services/paths.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kBs = 8, kCr = 13, kLf = 10, kXoff = 0x13;
Burst g_xoffs;

void startAutoDownload() {
  char path[256];
  std::snprintf(path, sizeof path, "%s", normalizeDirectory(g_config->downloadDirectory));
  runTransfer(kDirectionReceive, kProtocolZmodem, path, *g_config);
}

}  // namespace

void xoffNotice() {
  // A flood of XOFFs shows one notice, so the remote cannot hold the keyboard.
  if (xonXoffEnabled() && startsBurst(g_xoffs)) {
    openMessage("XOFF Received", 4, 1, 7, 2);
    cursorHide();
    pc::delayMs(300);
    closeWindow();
    cursorNormal();
    burstActed(g_xoffs);
  }
  clearRemoteXoff();
}

void resetXoffNotice() { g_xoffs = Burst{}; }

namespace {

constexpr char kPatternEnd = kAutoDownloadPattern[sizeof kAutoDownloadPattern - 2];

// What the emulation passed on for a run, to the scrollback, the script and the Zmodem
// detector, byte by byte. A script runs only in runs of one byte (receivedRunEnd), and
// only a Zmodem start's last byte, which ends a run, looks at the received tail: so the
// tail is given only the run's newest characters it keeps.
void passOn(PhoneEntry& entry, const uint8_t* passed, size_t length, bool scripted) {
  size_t tailFrom = length;
  for (int kept = 0; tailFrom > 0 && kept < kReceivedTailKept; --tailFrom)
    if (passed[tailFrom - 1] != 0) ++kept;
  for (size_t i = 0; i < length; ++i) {
    uint8_t ch = passed[i];
    if (ch == 0) continue;
    scrollbackAdd(ch);
    if (scripted) scriptHook(ch, *g_config, entry);
    if (i >= tailFrom) addToReceivedTail(static_cast<char>(ch));
    // The pattern can only have come with the byte that ends it.
    if (ch == static_cast<uint8_t>(kPatternEnd) && g_config->zmodemAutoDownload &&
        std::strstr(receivedTail(), kAutoDownloadPattern))
      startAutoDownload();
  }
}

}  // namespace

ReceivedRunEnd receivedRunEnd() {
  ReceivedRunEnd end;
  end.everyByte = scriptRunning();
  if (g_config->zmodemAutoDownload) end.byte = static_cast<uint8_t>(kPatternEnd);
  return end;
}

void receiveRun(const uint8_t* bytes, size_t count) {
  PhoneEntry& entry = phoneDirectory().activeEntry;
  uint8_t run[kReceivedRunLength], passed[sizeof run];
  size_t length = 0;
  // What the bytes meet, looked at again after each piece the emulation takes (passing
  // on runs the script, which may change it) and after a notice.
  ReceivedRunEnd end;
  bool recording = false;
  auto look = [&] {
    end = receivedRunEnd();
    recording = captureState() == kCaptureRecording;
  };
  // The bytes gathered go through the emulation together, then each is passed on.
  auto emulate = [&] {
    emulationReceiveRun(entry.terminalType, run, length, passed);
    passOn(entry, passed, length, end.everyByte);
    length = 0;
    look();
  };
  look();
  for (size_t i = 0; i < count; ++i) {
    uint8_t c = bytes[i];
    // A capture that fails closes itself, and then takes no more bytes.
    if (recording) captureWrite(c);
    // A Unix host erases what it means to erase itself; the blank would land in the
    // middle of its edits (BS then insert character), so type 5 takes no destructive
    // backspace.
    bool showsBlank = c == kBs && entry.destructiveBackspace && entry.terminalType != kUnixHostType;
    bool showsLineFeed = c == kCr && entry.addLfAfterCr;
    if (entry.stripHighBits) c &= 0x7F;
    // What the program shows or opens for this byte comes after the bytes before it.
    if ((showsBlank || showsLineFeed || c == kXoff) && length != 0) emulate();
    if (showsBlank) {
      emulationShow(entry.terminalType, static_cast<char>(kBs));
      emulationShow(entry.terminalType, ' ');
    }
    if (showsLineFeed) emulationShow(entry.terminalType, static_cast<char>(kLf));
    if (c == kXoff) {
      xoffNotice();
      look();
    }
    run[length++] = c;
    if (length == sizeof run || endsReceivedRun(end, c)) emulate();
  }
  if (length != 0) emulate();
}

void receiveByte(uint8_t c) { receiveRun(&c, 1); }
