// One dial attempt: program the port, send the dial command, watch the replies, the
// carrier, the time limit and the keys.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialer/dialer.h"
#include "pc/clock.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "services/date_time.h"
#include "ui/keys.h"
#include "services/sound.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr int kValueColor = 11;

// Returns a string of its own, so several trimmed settings can be joined or compared without
// depending on each other's storage.
std::string trimmed(const char* text) { return trimBoth(text); }

int timeFlags(const ConfigRecord& config) { return kTimeSeconds | (config.clock12Hour ? kTime12Hour : 0); }

// "Dial Time:" or "Pause Time:" at (50,5) with the seconds left of `limit`; the elapsed
// seconds, read once so that the count shown and the time-out agree.
int64_t writeCountdown(const char* label, int64_t start, int limit) {
  // With a limit of 60 and 61 seconds gone, the display stops at 0 while the result is 61, which
  // the callers compare with the limit.
  int64_t elapsed = secondsSince(start);
  int64_t left = limit - elapsed;
  if (left < 0) left = 0;
  writeAt(50, 5, -1, label);
  // The number goes one blank after the label: "Dial Time:" has 10 characters, so it starts at
  // column 61, and "Pause Time:" puts it at 62.
  writeAt(50 + static_cast<int>(std::strlen(label)) + 1, 5, kValueColor,
          formatIntRight(static_cast<int>(left), 3));
  return elapsed;
}

// Takes up to six digits from the reply and ignores other characters, so "CONNECT 2400" becomes
// "Connect 2400". A reply without digits gives only the word.
std::string connectStatus(const char* window) {
  std::string status = "Connect ";
  int digits = 0;
  for (const char* p = window; *p && digits < 6; ++p)
    if (*p >= '0' && *p <= '9') status += *p, ++digits;
  return status;
}

// Compares the modem's reply with the result strings in order; 0 when none occurs.
// A blank result string is skipped: it would occur in every reply.
int matchResult(const char* window, const ConfigRecord& config, std::string& status) {
  // dialOnce passes the text of its own status string as window, so assigning status may
  // invalidate window. Each branch therefore finishes reading the reply before it assigns, and
  // returns at once.
  std::string connect = trimmed(config.connectString);
  if (!connect.empty() && std::strstr(window, connect.c_str())) {
    status = connectStatus(window);
    return kDialConnected;
  }
  for (const char* field : config.noConnectStrings) {
    std::string text = trimmed(field);
    if (!text.empty() && std::strstr(window, text.c_str())) {
      status = text;
      return kDialNoConnect;
    }
  }
  return 0;
}

// Expects a waiting key, which the caller has tested for. A result of 0 means that the key was not
// a command and the attempt goes on.
int keyOutcome(DirectoryEntry& entry, std::string& status) {
  int key = getKey();
  // An extended key arrives as 0 followed by its scan code. The second read discards that code,
  // which could otherwise pass for a letter: F10 has scan code 68, the same as 'D'.
  if (key == 0) {
    getKey();
    return 0;
  }
  if (key == 27) {
    status = "Quitting Dial";
    return kDialQuit;
  }
  if (key == 'D' || key == 'd') {
    // 'D' also removes the entry's mark, while 'N' gives up this attempt and leaves the mark in
    // place.
    entry.marked = 0;
    status = "You Hit 'D'";
    return kDialGoOn;
  }
  if (key == 'N' || key == 'n') {
    status = "You Hit 'N'";
    return kDialGoOn;
  }
  return 0;
}

// Ends when the time is up or a key is pressed. The key stays unread, so dialOnce can still find
// an Esc. A pause of 0 ends on the first pass.
void redialPause(const ConfigRecord& config) {
  drawFillRun(50, 5, 18, 0);
  int64_t start = pc::calendarSeconds();
  for (;;) {
    if (writeCountdown("Pause Time:", start, config.redialPauseSeconds) >= config.redialPauseSeconds ||
        keyPressed())
      break;
  }
  purgeReceive();
}

}  // namespace

int dialOnce(DirectoryEntry& entry, ConfigRecord& config) {
  // Starting from a copy of the current settings keeps the port itself; only speed and format are
  // taken from the entry.
  PortSettings line = currentPort();
  line.baudIndex = entry.baudIndex;
  line.dataBits = entry.dataBits;
  line.parity = entry.parityIndex;
  line.stopBits = entry.stopBits;
  setPortParameters(line);
  pc::delayMs(100);
  purgeTransmit();

  // Ends whatever the modem was doing. The reply is read and the rest purged before dialing, so
  // that it cannot be matched as the result of the new call.
  sendModemCommand(config.modemCancelDialString);
  readResponseLine(true);
  purgeReceive();
  // A carrier that is already up never counts as a connection.
  bool carrierBefore = carrierDetect() != 0;

  drawFillRun(4, 3, 34, 0);
  writeAt(4, 3, -1, "Calling: ");
  writeAt(13, 3, kValueColor, entry.name);
  drawFillRun(40, 3, 29, 0);
  writeAt(41, 3, -1, "At: ");
  writeAt(45, 3, kValueColor, entry.number);
  writeClock(38, 7, "This try started at:", timeFlags(config), kValueColor);
  int64_t start = pc::calendarSeconds();

  const char* prefixes[3] = {config.dialPrefix1, config.dialPrefix2, config.dialPrefix3};
  // Prefix, number and suffix are joined without blanks: "ATDT", "5551234" and "^M" give
  // "ATDT5551234^M". A prefix index above 2 uses the first prefix.
  std::string dial = trimmed(prefixes[entry.dialPrefixIndex <= 2 ? entry.dialPrefixIndex : 0]) +
                     trimmed(entry.number) + trimmed(config.modemDialSuffix);
  sendModemString(dial.c_str());
  purgeReceive();
  drawFillRun(50, 5, 18, 0);

  int outcome = 0;
  std::string status;
  // Each pass tests the time limit, the reply, the carrier and then the keys. The first to set an
  // outcome ends the loop, and status holds its text.
  while (outcome == 0) {
    if (writeCountdown("Dial Time:", start, config.dialWaitSeconds) >= config.dialWaitSeconds) {
      outcome = kDialGoOn;
      status = "Timed Out";
    } else {
      status = readResponseLine(false);
      if (!isBlank(status.c_str())) outcome = matchResult(status.c_str(), config, status);
    }
    // A rising carrier counts as a connection even when no result string matched. The speed shown
    // then comes from the entry, not from the modem.
    if (outcome == 0 && !carrierBefore && carrierDetect()) {
      outcome = kDialConnected;
      char text[24];
      std::snprintf(text, sizeof text, "Connect %u",
                    static_cast<unsigned>(baudRates[entry.baudIndex <= 8 ? entry.baudIndex : 0]));
      status = text;
    }
    // Once an outcome is set, a waiting key is left unread for the check at the end.
    if (outcome == 0 && keyPressed()) outcome = keyOutcome(entry, status);
  }
  drawFillRun(33, 5, 14, 0);
  writeAt(33, 5, kValueColor, status.c_str());

  if (outcome == kDialConnected) {
    writeAt(20, 5, -1, "Call Status: ");
    phoneDirectory().connectTime = pc::calendarSeconds();
    phoneDirectory().dialScreenPending = 1;
    if (config.noiseOnConnect) soundConnect();
  } else {
    // A failed call is cancelled and the modem's answer consumed before the pause. Quitting skips
    // the pause.
    sendModemCommand(config.modemCancelDialString);
    readResponseLine(true);
    if (outcome != kDialQuit) redialPause(config);
  }
  // Picks up a key left over from the loop or the pause. Esc turns any outcome into a quit; for
  // another key the buffer is emptied, including the second half of an extended key.
  if (keyPressed()) {
    if (getKey() == 27) outcome = kDialQuit;
    else flushKeyboard();
  }
  purgeTransmit();
  return outcome;
}
