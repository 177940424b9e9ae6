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

void receiveByte(uint8_t c) {
  PhoneEntry& entry = phoneDirectory().activeEntry;
  if (captureState() == kCaptureRecording) captureWrite(c);
  // A Unix host erases what it means to erase itself; the blank would land in the middle
  // of its edits (BS then insert character), so type 5 takes no destructive backspace.
  if (c == kBs && entry.destructiveBackspace && entry.terminalType != kUnixHostType) {
    emulationShow(entry.terminalType, static_cast<char>(kBs));
    emulationShow(entry.terminalType, ' ');
  }
  if (c == kCr && entry.addLfAfterCr) emulationShow(entry.terminalType, static_cast<char>(kLf));
  if (entry.stripHighBits) c &= 0x7F;
  if (c == kXoff) xoffNotice();
  uint8_t passed = emulationReceive(entry.terminalType, c);
  if (passed != 0) {
    scrollbackAdd(passed);
    scriptHook(passed, *g_config, entry);
    addToReceivedTail(static_cast<char>(passed));
  }
  // The pattern can only have come with the byte that ends it.
  constexpr char kPatternEnd = kAutoDownloadPattern[sizeof kAutoDownloadPattern - 2];
  if (g_config->zmodemAutoDownload && passed == static_cast<uint8_t>(kPatternEnd) &&
      std::strstr(receivedTail(), kAutoDownloadPattern))
    startAutoDownload();
}
