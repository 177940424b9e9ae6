// Alt-I: one of the configured modem strings sent on request.
#include <cstdio>

#include "common/config_record.h"
#include "serial/line_signals.h"
#include "shell/commands.h"
#include "ui/pick_list.h"
#include "ui/window.h"

namespace {

// Each hot key is its item's first letter, so the four items need different initials; rewording
// one also means changing the matching case in modemCommandMenu.
int pickModemCommand() {
  static const char* const items[] = {"Init. String", "Hang Up String", "Attention String", "Phone Answer"};
  PickList list{};
  list.itemCount = 4;
  list.itemWidth = 16;
  list.left = 30;
  list.top = 10;
  list.initialItem = 1;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(list.items[i], sizeof list.items[i], "%s", items[i]);
    list.hotKeys[i] = items[i][0];
    list.hotPositions[i] = 1;
  }
  return pickFromList(list, 14);
}

}  // namespace

void modemCommandMenu() {
  openWindow(28, 6, 51, 17, {.frameStyle = 1, .frameColor = 15, .backColor = 7, .foreColor = 0});
  writeCentered(3, -1, "Send Modem Command");
  int key = pickModemCommand();
  // The menu goes before the command runs, so the hang-up question and its notices open over the
  // terminal screen, not over this window.
  closeWindow();
  const ConfigRecord& config = *g_config;
  switch (key) {
    case 'I': sendModemString(config.modemInitString); break;
    case 'H': hangUpKeyCommand(); break;
    case 'A': sendLiteralString(config.modemAttentionString); break;
    case 'P': sendModemString(config.modemAnswerString); break;
    // A result that matches no hot key sends nothing.
    default: break;
  }
}
