#include "transfer/protocol_list.h"

#include <cstdio>
#include <cstring>

#include "common/config_record.h"
#include "ui/pick_list.h"
#include "services/strings.h"

const char protocolNames[kBuiltInProtocols][18] = {
    "ASCII", "SEAlink Derived", "Xmodem", "1K-Xmodem",
    "Ymodem Batch", "Ymodem-G Batch", "Zmodem", "Kermit",
};

namespace {

// How each built-in protocol appears in the list: its text, hot key and hot position.
// Kermit's hot letter R is its third, shown in upper case for the purpose.
struct BuiltInItem {
  const char* text;
  char hotKey;
  int hotPosition;
};
constexpr BuiltInItem kBuiltInItems[kBuiltInProtocols] = {
    {"ASCII", 'A', 1},         {"SEAlink Derived", 'S', 1}, {"Xmodem", 'X', 1},
    {"1K-Xmodem", 'K', 2},     {"Ymodem Batch", 'Y', 1},    {"Ymodem-G Batch", 'G', 8},
    {"Zmodem", 'Z', 1},        {"KeRmit", 'R', 3},
};

void addItem(PickList& list, const char* text, char hotKey, int hotPosition) {
  int i = list.itemCount++;
  std::snprintf(list.items[i], sizeof list.items[i], "%s", text);
  list.hotKeys[i] = hotKey;
  list.hotPositions[i] = static_cast<int16_t>(hotPosition);
}

}  // namespace

const char* protocolName(int protocol, const ConfigRecord& config) {
  if (protocol >= 0 && protocol < kBuiltInProtocols) return protocolNames[protocol];
  if (protocol >= kFirstExternalProtocol && protocol <= kLastExternalProtocol)
    return config.externalProtocols[protocol - kFirstExternalProtocol].name;
  return "";
}

int pickProtocol(const char* title, int current, const ConfigRecord& config) {
  PickList list{};
  std::snprintf(list.title, sizeof list.title, "%s", title);
  list.itemWidth = 17;
  list.left = 57;
  list.top = 3;
  for (const BuiltInItem& item : kBuiltInItems) addItem(list, item.text, item.hotKey, item.hotPosition);
  for (int slot = 0; slot < 6; ++slot) {
    const char* name = config.externalProtocols[slot].name;
    if (isBlank(name)) continue;
    char text[30];
    std::snprintf(text, sizeof text, "%d: %s", slot + 1, trimBoth(name));
    addItem(list, text, static_cast<char>('1' + slot), 1);
  }
  addItem(list, "Quit/None", 'Q', 1);
  // The bar starts on the caller's protocol: an external slot's item follows the eight
  // built-ins and the named slots before it.
  list.initialItem = 1;
  if (current >= 0 && current < kBuiltInProtocols) list.initialItem = static_cast<int16_t>(current + 1);
  for (int i = kBuiltInProtocols; i < list.itemCount; ++i)
    if (current >= kFirstExternalProtocol && list.hotKeys[i] == '1' + (current - kFirstExternalProtocol))
      list.initialItem = static_cast<int16_t>(i + 1);

  int key = pickFromList(list, 14);
  for (int p = 0; p < kBuiltInProtocols; ++p)
    if (key == kBuiltInItems[p].hotKey) return p;
  if (key >= '1' && key <= '6') return kFirstExternalProtocol + (key - '1');
  return -1;
}
