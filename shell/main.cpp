// A plain terminal on COM1 until the full program arrives: what the line sends is shown
// through the BIOS teletype, typed characters are sent, Alt-X quits.
#include "host/platform.h"
#include "pc/io.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "serial/uart_driver.h"

namespace {
constexpr uint16_t kAltX = 0x2D00;
}

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!host::startPlatform(argc, argv, exitCode)) return exitCode;
  pc::setVideoMode(3);
  PortSettings port{0, 8, 8, 0, 1};  // COM1, 115200 bit/s, 8N1
  bool open = openPort(port) == 0;
  if (open) {
    setPortParameters(port);
    uint16_t modemControl = static_cast<uint16_t>(portBase() + 4);
    pc::outPort(modemControl, static_cast<uint8_t>(pc::inPort(modemControl) | 0x01));  // DTR on
  } else {
    for (const char* s = "COM1 is not available.\r\n"; *s; ++s) pc::teletype(static_cast<uint8_t>(*s));
  }
  for (;;) {
    // A bounded burst of received bytes, then a look at the keyboard.
    for (int i = 0; open && i < 512; ++i) {
      int byte = readByte();
      if (byte < 0) break;
      pc::teletype(static_cast<uint8_t>(byte));
    }
    if (!pc::keyWaiting()) continue;
    uint16_t key = pc::readKey();
    if (key == kAltX) break;
    if ((key & 0xFF) != 0 && open) sendByte(static_cast<uint8_t>(key & 0xFF));
  }
  if (open) closePort();
  return 0;
}
