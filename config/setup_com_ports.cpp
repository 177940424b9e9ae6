// "COM Port Address Setup": the UART base address and IRQ line of COM1..COM8.
#include <cstdio>
#include <cstring>

#include "config/setup_screens.h"
#include "ui/field_screen.h"
#include "ui/line_editor.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

constexpr int kAddressCol = 26, kIrqCol = 37;
constexpr int kHeadingColor = 12;

// Item 1 lands on row 6, below the headings on rows 3 and 4.
int rowOf(int item) { return item + 5; }

const char* addressText(uint16_t address) {
  static char text[4];
  // The mask limits the text to three digits, which fill the buffer together with the NUL: 0x3F8
  // gives "3F8". The next call overwrites the text.
  std::snprintf(text, sizeof text, "%03X", address & 0xFFF);
  return text;
}

// The address text when it holds only hexadecimal digits (trailing blanks aside).
bool readAddress(const char* text, uint16_t& address) {
  const char* digits = trimRight(text);
  if (!*digits) return false;
  for (const char* p = digits; *p; ++p)
    if (hexDigitValue(*p) < 0) return false;
  address = static_cast<uint16_t>(parseHex(digits) & 0xFFF);
  return true;
}

void editPort(ConfigRecord& c, int port) {
  int row = rowOf(port + 1);
  char text[4];
  // Editing works on a copy, because addressText reuses its static buffer and the record must not
  // change before the text is checked.
  std::memcpy(text, addressText(c.comPorts[port].baseAddress), sizeof text);
  editTextField(3, kAddressCol, row, 3, "COM Port:", text);
  uint16_t irq = c.comPorts[port].irq;
  // The field is offered again as long as the editor returns -1; after any other result, irq is
  // stored as it then stands.
  while (editNumberField(3, kIrqCol, row, "COM Port:", irq, 2, 7, 1) == -1) {
  }
  c.comPorts[port].irq = irq;
  uint16_t address = 0;
  // A blank or non-hexadecimal text leaves the old address in place, while the IRQ is stored
  // regardless.
  if (readAddress(text, address)) c.comPorts[port].baseAddress = address;
}

int comPortItem(int item, bool highlighted, bool edit, void* record, const void*) {
  auto& c = *static_cast<ConfigRecord*>(record);
  int port = item - 1, row = rowOf(item);
  if (item == 1) {
    writeAt(24, 3, kHeadingColor, "Start");
    writeAt(24, 4, kHeadingColor, "Address");
    writeAt(36, 3, kHeadingColor, "IRQ");
    writeAt(36, 4, kHeadingColor, "Line");
  }
  // Editing comes first so that the row drawn below shows the new values.
  if (edit) editPort(c, port);
  int color = fieldItemColor(highlighted);
  writeAt(3, row, color, "COM Port:");
  writeAt(13, row, color, formatIntRight(item, 1));
  writeAt(kAddressCol, row, color, addressText(c.comPorts[port].baseAddress));
  writeAt(kIrqCol, row, color, formatIntRight(c.comPorts[port].irq & 0xFF, 1));
  // Reports that the item was edited, even when its values came out the same.
  return edit;
}

}  // namespace

int comPortAddressScreen(ConfigRecord& config) {
  return runSetupScreen(50, 11, 8, "COM Port Address Setup", config, comPortItem);
}
