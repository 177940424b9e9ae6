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

// The bytes ready in the driver's ring are read as runs, so that the emulation can draw
// them together; a key in the buffer ends the burst.
void receiveBurst() {
  uint8_t run[kReceivedRunLength];
  for (int sinceKeyPoll = 0;;) {
    size_t length = 0;
    bool more = true;
    const ReceivedRunEnd end = receivedRunEnd();
    while (length < sizeof run) {
      int c = pc::keyInBuffer() ? -1 : readByte();
      if (c < 0) {
        more = false;
        break;
      }
      run[length++] = static_cast<uint8_t>(c);
      if (endsReceivedRun(end, static_cast<uint8_t>(c))) break;
    }
    receiveRun(run, length);
    if (!more) return;
    sinceKeyPoll += static_cast<int>(length);
    if (sinceKeyPoll >= kBytesPerKeyPoll) {
      sinceKeyPoll = 0;
      if (keyPressed()) return;
    }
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
