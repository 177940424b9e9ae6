// Alt-E and Alt-F: flip a terminal setting and show its new state.
#include "shell/commands.h"
#include "shell/session_state.h"
#include "ui/message_box.h"
#include "services/strings.h"

namespace {

void showState(const char* label, uint8_t on) {
  showInfo(concat(label, on ? "On" : "Off"), 15, 1, 7, 2);
}

}  // namespace

void localEchoCommand() {
  setLocalEchoOn(localEchoOn() ? 0 : 1);
  showState("Local Echo ", localEchoOn());
}

void lineFeedCommand() {
  uint8_t& flag = activeEntry().addLfAfterCr;
  flag = flag ? 0 : 1;
  showState("Linefeeds ", flag);
}
