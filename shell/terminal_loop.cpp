#include "shell/terminal_loop.h"

#include "pc/keyboard.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

// A keyboard poll serves the devices and asks the host for input, too much work for every
// byte of a burst: the key buffer is looked at directly (as in the BIOS data area) and
// polled only now and then, so a key still interrupts a line that never goes quiet.
constexpr int kBytesPerKeyPoll = 512;

void receiveBurst() {
  for (int n = 1; !pc::keyInBuffer(); ++n) {
    int c = readByte();
    if (c < 0) return;
    receiveByte(static_cast<uint8_t>(c));
    if (n % kBytesPerKeyPoll == 0 && keyPressed()) return;
  }
}

}  // namespace

void terminalLoop() {
  resetReceivedTail();
  cursorNormal();
  while (!quitRequested()) {
    receiveBurst();
    idleWork();
    if (keyPressed()) keyboardStep();
  }
}
