// F1: every command key with its help text, the hot letter of each text highlighted.
#include "shell/alt_command.h"
#include "shell/alt_commands.h"
#include "shell/session_state.h"
#include "terminal/emulation.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

struct HelpLine {
  int col, row;
  const char* key;
  const char* text;
  int hotPos;
};

constexpr HelpLine kHelpLines[] = {
    {4, 5, "Alt-A", "Activate Chat Mode", 1},
    {4, 6, "Alt-B", "Send Break", 6},
    {4, 7, "Alt-C", "Clear the Screen", 1},
    {4, 8, "Alt-D", "Dialing Functions", 1},
    {4, 9, "Alt-E", "Toggle Local Echo On/Off", 14},
    {4, 10, "Alt-F", "Toggle LineFeeds", 12},
    {4, 11, "Alt-H", "Hang up modem", 1},
    {4, 12, "Alt-I", "Send Modem Init. String", 12},
    {4, 13, "Alt-J", "Join Script", 1},
    {4, 14, "Alt-K", "Scroll BacK", 11},
    {4, 16, "F1", "Help With Commands", 1},
    {4, 17, "F2", "Send Name", 6},
    {4, 18, "F3", "Send Password", 6},
    {4, 19, "F4", "Send Tagline", 6},
    {47, 5, "Alt-L", "Current Line Status", 9},
    {47, 6, "Alt-M", "Manual Dial", 1},
    {47, 7, "Alt-O", "Outside to DOS", 1},
    {47, 8, "Alt-P", "Change Port Parameters", 8},
    {47, 9, "Alt-Q", "Quick Re-Dial", 1},
    {47, 10, "Alt-R", "Run External Program", 1},
    {47, 11, "Alt-S", "Session Capture On/Off", 1},
    {47, 12, "Alt-T", "Change Terminal Emulation", 8},
    {47, 13, "Alt-U", "Update Configuration", 1},
    {47, 14, "Alt-W", "Write Screen to File", 1},
    {47, 16, "Alt-X", "EXit Vortel", 2},
    {47, 17, "PgDn", "Download Files", 1},
    {47, 18, "PgUp", "Upload Files", 1},
};

constexpr int kKeyColor = 9, kHotColor = 12, kHeadingColor = 14;

}  // namespace

void helpCommand() {
  openWindow(1, 1, 80, 25, 0, 2, "Vortel Help", 2, 0, 7);
  writeAt(31, 3, kHeadingColor, "Vortel Commands");
  for (const HelpLine& line : kHelpLines) {
    writeAt(line.col, line.row, kKeyColor, line.key);
    writeWithHotKey(line.col + 7, line.row, line.hotPos, kHotColor, line.text);
  }
  writeCentered(22, kHeadingColor, kVersionLine);
  cursorHide();
  int key = getKey();
  bool extended = readExtendedKey(key) == 1;
  closeWindow();
  if (!extended) {
    flushKeyboard();
    return;
  }
  // As if the key had been pressed in the terminal.
  auto scanCode = static_cast<uint8_t>(key);
  if (!altCommand(scanCode)) emulationKey(activeEntry.terminalType, scanCode);
}
