/*
 * Changes DTR, RTS and break directly in the UART registers, and reads CTS, DSR and carrier from
 * the copies the interrupt routine keeps. Strings go out byte by byte with a wait for the
 * transmitter after each, and replies come from the driver's receive ring into one shared window.
 * Hang-up combines these, pulsing DTR first and sending modem strings only while carrier stays on.
 */
#include "serial/line_signals.h"

#include <cstring>
#include <string>

#include "services/strings.h"

#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/io.h"
#include "serial/uart_driver.h"

namespace {

constexpr uint16_t kModemControl = 4, kLineControl = 3;
constexpr uint8_t kDtrBit = 0x01, kRtsBit = 0x02, kBreakBit = 0x40, kLatchBit = 0x80;

char responseWindow[20];

// Stored fields are blank-padded; modem strings are sent without the blanks around them.
std::string trimmed(const char* text) { return trimBoth(text ? text : ""); }

// Read-modify-write of a UART register with interrupts off.
void changeRegister(uint16_t offset, uint8_t clearBits, uint8_t setBits) {
  if (!portOpen()) return;
  // The interrupt routine rewrites these registers too; a change it made between this read and
  // write would be lost.
  pc::disableInterrupts();
  uint16_t port = portBase() + offset;
  pc::outPort(port, static_cast<uint8_t>((pc::inPort(port) & ~clearBits) | setBits));
  pc::enableInterrupts();
}

// A modem-status copy the interrupt routine keeps, read with interrupts off; 0 while
// the port is closed.
int statusCopyOn(uint8_t (*copy)()) {
  pc::disableInterrupts();
  int on = portOpen() && copy() != 0;
  pc::enableInterrupts();
  return on;
}

}  // namespace

int carrierDetect() { return statusCopyOn(dcdCopy); }
int ctsOn() { return statusCopyOn(ctsCopy); }
int dsrOn() { return statusCopyOn(dsrCopy); }

int dtrOn() {
  if (!portOpen()) return 0;
  pc::disableInterrupts();
  int on = (pc::inPort(portBase() + kModemControl) & kDtrBit) ? 1 : 0;
  pc::enableInterrupts();
  return on;
}

void setDtr(bool on) { changeRegister(kModemControl, kDtrBit, on ? kDtrBit : 0); }

void setRts(bool on) { changeRegister(kModemControl, kRtsBit, on ? kRtsBit : 0); }

void setBreak(bool on) {
  changeRegister(kLineControl, kLatchBit, 0);
  changeRegister(kLineControl, kBreakBit, on ? kBreakBit : 0);
}

void clearRemoteXoff() { clearFlowFlags(kRemoteXoff); }

const char* readResponseLine(bool clear) {
  if (clear) {
    std::memset(responseWindow, ' ', 19);
    responseWindow[19] = 0;
  }
  // An empty ring ends the loop below at once, so the reply gets time to start arriving.
  pc::delayMs(300);
  for (;;) {
    int c = readByte();
    if (c < 0 || c == '\r' || c == '\n') return responseWindow;
    if (c >= 32 && c <= 126) {
      // The byte enters at index 18 and the move shifts it to 17, with the terminator behind it at
      // 18; after "OK", O is at 16 and K at 17.
      responseWindow[18] = static_cast<char>(c);
      responseWindow[19] = 0;
      std::memmove(responseWindow, responseWindow + 1, 19);
    }
    pc::delayMs(50);
  }
}

void sendLiteralString(const char* text) {
  std::string s = trimmed(text);
  purgeTransmit();
  waitTransmitterIdle();
  pc::delayMs(100);
  for (char c : s) {
    sendByte(static_cast<uint8_t>(c));
    waitTransmitterIdle();
  }
  pc::delayMs(100);
}

// "^M" sends 77 - 64 = 13, a carriage return, and "~~" pauses 200 ms. A "~" after "^" pauses but
// leaves the control state set for the next character.
void sendModemString(const char* text) {
  bool control = false;
  for (char c : trimmed(text)) {
    if (c == '^') {
      control = true;
    } else if (c == '~') {
      pc::delayMs(100);
    } else if (control) {
      sendByte(static_cast<uint8_t>(c - 64));
      control = false;
    } else {
      sendByte(static_cast<uint8_t>(c));
    }
    waitTransmitterIdle();
  }
}

void sendModemCommand(const char* text) {
  purgeTransmit();
  sendModemString(text);
  waitTransmitterIdle();
  pc::delayMs(400);
  // Whatever the modem answered during the 400 ms is dropped, so a later read doesn't take it for
  // its own reply.
  purgeReceive();
}

int hangUp(const char* hangUpString, const char* attentionString, bool useDtr) {
  for (int pass = 0; pass < 6 && carrierDetect(); ++pass) {
    if (useDtr && dtrOn()) {
      setDtr(false);
      pc::delayMs(500);
      setDtr(true);
    }
    // The first pass relies on DTR alone; the strings follow from the second pass on.
    if (pass > 0 && carrierDetect()) {
      readResponseLine(true);
      sendLiteralString(attentionString);
      readResponseLine(false);
      readResponseLine(true);
      sendModemString(hangUpString);
      readResponseLine(false);
    }
    if (!carrierDetect()) break;
  }
  purgeReceive();
  return carrierDetect() ? 0 : 1;
}
