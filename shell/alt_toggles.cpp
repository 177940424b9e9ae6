// Alt-E and Alt-F: flip a terminal setting and show its new state.
#include "shell/alt_commands.h"
#include "shell/session_state.h"
#include "ui/message_box.h"
#include "services/strings.h"

namespace {

void toggle(uint8_t& flag, const char* label) {
  flag = flag ? 0 : 1;
  showInfo(concat(label, flag ? "On" : "Off"), 15, 1, 7, 2);
}

}  // namespace

void localEchoCommand() { toggle(localEchoOn, "Local Echo "); }

void lineFeedCommand() { toggle(activeEntry.addLfAfterCr, "Linefeeds "); }
