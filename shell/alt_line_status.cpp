// Alt-L: the port's settings, the call, the script, the capture and the clock in one
// window, the clocks kept running until a key is pressed.
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "pc/clock.h"
#include "script/script_state.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "shell/port_parameters.h"
#include "shell/session_state.h"
#include "transfer/protocol_list.h"
#include "services/date_time.h"
#include "ui/keys.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

// Shows the port, call, script and capture state in a window until a key is pressed.
// lineStatusCommand refuses without an open port; otherwise presentLineStatus refreshes the port
// parameters, opens the window, has drawStatus write the fixed part once and then repeats
// writeClocks. Both drawing functions get the same online value and write at fixed window
// positions, so a change to one layout must respect the other.
constexpr int kValueColor = 11, kRuleColor = 8, kRedrawMs = 300;

void writeRule(int row) {
  // Forty characters and the terminating zero.
  char rule[41];
  for (int i = 0; i < 40; ++i) rule[i] = static_cast<char>(0xC4);
  rule[40] = 0;
  writeAt(6, row, kRuleColor, rule);
}

const char* captureText(uint16_t state) {
  switch (state) {
    case kCaptureRecording: return "Open";
    case kCapturePaused: return "Paused";
    default: return "Closed";
  }
}

const char* protocolText(int protocol, const ConfigRecord& config) {
  const char* name = protocolName(protocol, config);
  // Built-in protocol names are padded to 17 characters; names from the configured protocols are
  // shown at their own length.
  return protocol < kBuiltInProtocols ? padRight(name, 17) : name;
}

void writeClocks(bool online) {
  // Offline this field is left alone, and the zero time written by drawStatus stays.
  if (online) writeAt(38, 6, kValueColor, elapsedString(phoneDirectory().connectTime, true));
  int flags = kTimeSeconds | (g_config->clock12Hour ? kTime12Hour : 0);
  writeAt(17, 15, kValueColor, clockString(flags));
}

void drawStatus(bool online) {
  const ConfigRecord& config = *g_config;
  writeAt(3, 3, -1, "COM Port Status:");
  writeAt(20, 3, -1, "COM");
  writePortSettings(23, 3, kValueColor, currentPort());
  writeRule(4);
  writeAt(3, 6, -1, "Online:");
  writeAt(11, 6, kValueColor, yesNoText(online));
  writeAt(25, 6, -1, "Time Online:");
  // Starts one column further right than the running time, whose hours take two places, so that a
  // single hour digit lands in the same column.
  if (!online) writeAt(39, 6, kValueColor, "0:00:00");
  writeAt(3, 7, -1, "Logged on to:");
  writeAt(25, 7, kValueColor, online ? trimRight(activeEntry().name) : "Nobody you know...");
  writeAt(3, 8, -1, "Current Protocol:");
  writeAt(25, 8, kValueColor, online ? protocolText(activeEntry().defaultProtocol, config) : "None");
  writeRule(9);
  writeAt(3, 11, -1, "Script Name:");
  // Taken from the active entry whether or not a call is up, unlike the name and protocol above.
  writeAt(20, 11, kValueColor, isBlank(activeEntry().scriptName) ? "None" : trimRight(activeEntry().scriptName));
  writeAt(30, 11, -1, "Script Active:");
  writeAt(45, 11, kValueColor, yesNoText(scriptRunning()));
  writeAt(3, 12, -1, "Session Capture:");
  writeAt(20, 12, kValueColor, captureText(captureState()));
  writeAt(30, 12, -1, "Local Echo On:");
  writeAt(45, 12, kValueColor, yesNoText(localEchoOn()));
  writeRule(13);
  writeAt(3, 15, -1, "Current Time:");
  writeAt(32, 15, -1, "Date:");
  // Written once with the fixed part, so the date does not change while the window stays open.
  writeAt(38, 15, kValueColor, todayString(config.dateFormat));
}

void presentLineStatus() {
  // Comes before drawStatus so that writePortSettings follows a fresh reading of the port.
  readPortParameters(currentPort());
  openWindow(15, 3, 65, 19, {.frameStyle = 2, .frameColor = 8, .backColor = 1, .foreColor = 7}, "Present Line Status");
  cursorHide();
  // Carrier is sampled once, so the labels and the running clock agree for as long as the window
  // is open.
  bool online = carrierDetect() != 0;
  drawStatus(online);
  writeClocks(online);
  while (!keyPressed()) {
    // The keyboard is looked at between waits, so a key may take up to about 300 ms to close the
    // window.
    pc::delayMs(kRedrawMs);
    writeClocks(online);
  }
  // The key only ends the display; it is dropped here so that the terminal does not act on it too.
  flushKeyboard();
  closeWindow();
  cursorNormal();
}

}  // namespace

void lineStatusCommand() {
  if (portOpen()) presentLineStatus();
  else showError("Warning!  No COM port installed now!");
}
