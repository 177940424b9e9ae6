#include "shell/alt_command.h"

#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/dial_commands.h"
#include "shell/alt_commands.h"
#include "shell/commands.h"

namespace {

void swallowKey() {}

void captureKeyCommand() { captureCommand(g_config->sessionCapturePath); }

struct AltCommandEntry {
  uint8_t scanCode;
  void (*run)();
};

// Scan code -> command. Alt-G, Alt-N, Alt-V, Alt-Y and Alt-Z are reserved: taken from
// the emulation but doing nothing.
constexpr AltCommandEntry kAltCommands[] = {
    {0x2D, exitCommand},  // Alt-X
    {0x1E, chatCommand},          // Alt-A
    {0x30, breakCommand},         // Alt-B
    {0x2E, clearScreenCommand},   // Alt-C
    {0x20, dialScreenCommand},    // Alt-D
    {0x12, localEchoCommand},     // Alt-E
    {0x21, lineFeedCommand},      // Alt-F
    {0x23, hangUpKeyCommand},     // Alt-H
    {0x17, modemCommandMenu},     // Alt-I
    {0x26, lineStatusCommand},    // Alt-L
    {0x32, manualDialCommand},    // Alt-M
    {0x18, dosShellCommand},      // Alt-O
    {0x19, portCommand},          // Alt-P
    {0x10, quickRedialCommand},   // Alt-Q
    {0x13, externalProgramMenu},  // Alt-R
    {0x16, setupCommand},         // Alt-U
    {0x14, terminalTypeCommand},  // Alt-T
    {0x11, writeScreenCommand},   // Alt-W
    {0x3B, helpCommand},          // F1
    {0x3C, sendNameCommand},      // F2
    {0x3D, sendPasswordCommand},  // F3
    {0x3E, sendTagLineCommand},   // F4
    {0x25, scrollbackView},       // Alt-K
    {0x1F, captureKeyCommand},    // Alt-S
    {0x24, swallowKey},           // Alt-J, until scripts can be joined
    {0x49, uploadCommand},        // PgUp
    {0x51, downloadCommand},      // PgDn
    {0x22, swallowKey},   // Alt-G
    {0x31, swallowKey},   // Alt-N
    {0x2F, swallowKey},   // Alt-V
    {0x15, swallowKey},   // Alt-Y
    {0x2C, swallowKey},   // Alt-Z
};

}  // namespace

bool altCommand(uint8_t scanCode) {
  for (const AltCommandEntry& entry : kAltCommands) {
    if (entry.scanCode != scanCode) continue;
    entry.run();
    return true;
  }
  return false;
}
