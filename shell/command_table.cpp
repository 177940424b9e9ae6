/*
 * Turns an extended key's scan code into a call of the command bound to it. keyboardStep hands
 * altCommand the code that follows a zero key; a match runs the entry's function before altCommand
 * returns, and a miss leaves the key to the emulation. The same table is given out for the help
 * screen, so a key's binding and its help line are changed in one place.
 */
#include "shell/command_table.h"

#include <iterator>

#include "capture/scrollback.h"
#include "dialer/dial_commands.h"
#include "shell/commands.h"

namespace {

// Reserved entries need a function too, since altCommand calls run on whatever entry matches; the
// match itself keeps the key from the emulation.
void swallowKey() {}

// Key, help screen entry and command. Alt-G, Alt-N, Alt-V, Alt-Y and Alt-Z are reserved:
// taken from the emulation but doing nothing; the keys whose modules have not arrived
// are listed and swallowed.
constexpr CommandEntry kCommands[] = {
    {0x1E, "Alt-A", "Activate Chat Mode", 1, 4, 5, chatCommand},
    {0x30, "Alt-B", "Send Break", 6, 4, 6, breakCommand},
    {0x2E, "Alt-C", "Clear the Screen", 1, 4, 7, clearScreenCommand},
    {0x20, "Alt-D", "Dialing Functions", 1, 4, 8, dialScreenCommand},
    {0x12, "Alt-E", "Toggle Local Echo On/Off", 14, 4, 9, localEchoCommand},
    {0x21, "Alt-F", "Toggle LineFeeds", 12, 4, 10, lineFeedCommand},
    {0x23, "Alt-H", "Hang up modem", 1, 4, 11, hangUpKeyCommand},
    {0x17, "Alt-I", "Send Modem Init. String", 12, 4, 12, modemCommandMenu},
    {0x24, "Alt-J", "Join Script", 1, 4, 13, joinScriptCommand},
    {0x25, "Alt-K", "Scroll BacK", 11, 4, 14, scrollbackView},
    {0x3B, "F1", "Help With Commands", 1, 4, 16, helpCommand},
    {0x3C, "F2", "Send Name", 6, 4, 17, sendNameCommand},
    {0x3D, "F3", "Send Password", 6, 4, 18, sendPasswordCommand},
    {0x3E, "F4", "Send Tagline", 6, 4, 19, sendTagLineCommand},
    {0x26, "Alt-L", "Current Line Status", 9, 47, 5, lineStatusCommand},
    {0x32, "Alt-M", "Manual Dial", 1, 47, 6, manualDialCommand},
    {0x18, "Alt-O", "Outside to DOS", 1, 47, 7, dosShellCommand},
    {0x19, "Alt-P", "Change Port Parameters", 8, 47, 8, portCommand},
    {0x10, "Alt-Q", "Quick Re-Dial", 1, 47, 9, quickRedialCommand},
    {0x13, "Alt-R", "Run External Program", 1, 47, 10, externalProgramMenu},
    {0x1F, "Alt-S", "Session Capture On/Off", 1, 47, 11, captureKeyCommand},
    {0x14, "Alt-T", "Change Terminal Emulation", 8, 47, 12, terminalTypeCommand},
    {0x16, "Alt-U", "Update Configuration", 1, 47, 13, setupCommand},
    {0x11, "Alt-W", "Write Screen to File", 1, 47, 14, writeScreenCommand},
    {0x2D, "Alt-X", "EXit Vortel", 2, 47, 16, exitCommand},
    {0x51, "PgDn", "Download Files", 1, 47, 17, downloadCommand},
    {0x49, "PgUp", "Upload Files", 1, 47, 18, uploadCommand},
    {0x22, nullptr, nullptr, 0, 0, 0, swallowKey},  // Alt-G
    {0x31, nullptr, nullptr, 0, 0, 0, swallowKey},  // Alt-N
    {0x2F, nullptr, nullptr, 0, 0, 0, swallowKey},  // Alt-V
    {0x15, nullptr, nullptr, 0, 0, 0, swallowKey},  // Alt-Y
    {0x2C, nullptr, nullptr, 0, 0, 0, swallowKey},  // Alt-Z
};

}  // namespace

bool altCommand(uint8_t scanCode) {
  for (const CommandEntry& entry : kCommands) {
    // The first match ends the search, so a scan code listed twice would run just the earlier
    // entry.
    if (entry.scanCode != scanCode) continue;
    entry.run();
    return true;
  }
  // For example 0x48, the up arrow, has no entry and goes on to emulationKey.
  return false;
}

const CommandEntry* commandTable() { return kCommands; }
// Counts the reserved entries too: 27 listed and 5 with a null label make 32, so a reader has to
// skip the null labels.
size_t commandCount() { return std::size(kCommands); }
