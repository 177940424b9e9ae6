// The "Update Configuration" menu and the "Protocol Setup" sub-menu.
#include <cstdio>

#include "config/config_file.h"
#include "config/setup_screens.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/window.h"

namespace {

// One menu line, with the key that picks it and the place of that letter in the text, counted from
// 1: the X of "EXit" has position 2.
struct MenuItem {
  const char* text;
  char hotKey;
  int hotPosition;
};

// The order fixes the item numbers that updateConfiguration uses to reopen the list, so a moved
// row needs its number changed there too.
const MenuItem kMainItems[] = {
    {"Modem Setup", 'M', 1},         {"Paths and Filenames", 'P', 1}, {"File Transfer Options", 'F', 1},
    {"Other Stuff for Vortel", 'O', 1}, {"COM Port Addresses", 'C', 1}, {"Restore To Defaults", 'R', 1},
    {"Save Configuration", 'S', 1},  {"EXit", 'X', 2},
};
// The same tie exists with protocolSetupMenu: Kermit is the third row, and its case sets item to
// 3.
const MenuItem kProtocolItems[] = {
    {"ASCII Transfers", 'A', 1}, {"Zmodem Transfers", 'Z', 1}, {"Kermit Transfers", 'K', 1},
    {"External Protocols", 'E', 1}, {"EXit", 'X', 2},
};

// One pass of a menu: the backdrop, the pick list starting on `initial`, the key chosen.
template <size_t N>
int pickMenu(const MenuItem (&items)[N], const char* title, int left, int top, int right, int bottom,
             int listLeft, int listTop, int width, int initial) {
  openWindow(left, top, right, bottom, 0, 1, "", 15, 7, 0);
  PickList list{};
  std::snprintf(list.title, sizeof list.title, "%s", title);
  list.initialItem = static_cast<int16_t>(initial);
  list.itemCount = static_cast<int16_t>(N);
  list.itemWidth = static_cast<int16_t>(width);
  list.left = static_cast<int16_t>(listLeft);
  list.top = static_cast<int16_t>(listTop);
  for (size_t i = 0; i < N; ++i) {
    // snprintf cuts a text that is too long for its slot and still terminates it.
    std::snprintf(list.items[i], sizeof list.items[i], "%s", items[i].text);
    list.hotKeys[i] = items[i].hotKey;
    list.hotPositions[i] = static_cast<int16_t>(items[i].hotPosition);
  }
  int key = pickFromList(list, 14);
  // The backdrop is closed before the caller opens the chosen screen, so each pass of a menu loop
  // draws it anew.
  closeWindow();
  return key;
}

}  // namespace

int runSetupScreen(int width, int height, int itemCount, const char* title, ConfigRecord& config,
                   FieldCallback callback) {
  int result = runFieldScreen(width, height, itemCount, title, &config, "NOTUSED", callback);
  // The window is closed here on behalf of the setup screens, so one such as comPortAddressScreen
  // just passes on the result.
  closeWindow();
  return result;
}

// The screens' results are gathered with |=, so one edited screen is enough to report a change.
// item reopens the menu on the line last used. A key without a case, X included, leaves the loop.
int protocolSetupMenu(ConfigRecord& config) {
  int changed = 0, item = 1;
  for (;;) {
    int key = pickMenu(kProtocolItems, "Protocol Setup", 29, 7, 54, 17, 31, 9, 18, item);
    switch (key) {
      case 'A': changed |= asciiSetupScreen(config), item = 1; break;
      case 'Z': changed |= zmodemSetupScreen(config), item = 2; break;
      case 'K': changed |= kermitSetupScreen(config), item = 3; break;
      case 'E': changed |= externalProtocolsScreen(config), item = 4; break;
      default: return changed;
    }
  }
}

// The screens work on config directly, so leaving without saving does not undo edits. changed only
// decides whether saving is offered on the way out.
void updateConfiguration(ConfigRecord& config, const char* programDirectory, const PortDialog& portDialog) {
  bool changed = false;
  int item = 1;
  for (;;) {
    int key = pickMenu(kMainItems, "Update Configuration", 25, 6, 56, 19, 28, 8, 22, item);
    switch (key) {
      case 'M': changed |= modemSetupScreen(config, portDialog) != 0, item = 1; break;
      case 'P': changed |= pathsSetupScreen(config) != 0, item = 2; break;
      case 'F': changed |= protocolSetupMenu(config) != 0, item = 3; break;
      case 'O': changed |= miscellaneousSetupScreen(config) != 0, item = 4; break;
      case 'C': changed |= comPortAddressScreen(config) != 0, item = 5; break;
      case 'R':
        showOkBox("Warning!  This will overwrite current configuration!", 15, 7, 9, 2);
        if (askYesNo("Restore to Defaults?", false, 15)) {
          // This replaces the record in memory only; the file follows with a later save, which is
          // why the flag is set.
          setConfigDefaults(config, programDirectory);
          changed = true;
        }
        item = 6;
        break;
      case 'S':
        // A failed write keeps the flag, so leaving still offers to save.
        if (writeConfig(config, programDirectory)) changed = false;
        item = 7;
        break;
      default:
        // Leaving goes ahead whatever writeConfig returns.
        if (changed && askYesNo("Save configuration changes?", true, 14)) writeConfig(config, programDirectory);
        return;
    }
  }
}
