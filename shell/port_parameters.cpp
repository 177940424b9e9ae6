/*
 * Lets the user step through the five port settings in a fixed order and formats such settings for
 * display. changePortParameters works on a copy, which runChoices changes row by row from the
 * kChoices table; the caller's record is written once, after the last row. Nothing here touches
 * the port itself: portCommand reinstalls it afterwards, and the setup editor receives the same
 * dialog and writePortSettings through its PortDialog.
 */
#include "shell/port_parameters.h"

#include "dialer/entry_choices.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr int kValueColor = 12, kNormal = -1;

// The three speed arrays run in parallel, and their index is stored as baudIndex, so their order
// must also match baudRates. Hot keys must differ: 19200 finds 1, 9 and 2 taken and uses its 0, at
// position 4.
const char* const kSpeedItems[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const char kSpeedHotKeys[] = "312490875";
const int kSpeedHotPositions[] = {1, 1, 1, 1, 1, 4, 2, 2, 3};
const char* const kParityNames[] = {"None ", "Odd  ", "Even ", "Mark ", "Space"};
// Serves as the pick list's hot keys and as parityLetter's table, so its order is that of the
// parity numbers.
const char kParityLetters[] = "NOEMS";

// A stored value outside the list opens it on the first item: 9 data bits give index 4 of 4, which
// becomes 0, the item 5.
int clampIndex(int value, int count) { return value < 0 || value >= count ? 0 : value; }

void writePort(int color, const PortSettings& s) { writeAt(12, 5, color, formatIntRight(s.portIndex + 1, 1)); }
void writeSpeed(int color, const PortSettings& s) {
  // Padded to six places so that 300 written over 115200 leaves no old digits behind.
  writeAt(14, 6, color, padRight(formatLongRight(static_cast<int32_t>(lineSpeed(s.baudIndex)), 1), 6));
}
void writeDataBits(int color, const PortSettings& s) { writeAt(36, 6, color, formatIntRight(s.dataBits, 1)); }
void writeParity(int color, const PortSettings& s) { writeAt(16, 7, color, parityName(s.parity)); }
void writeStopBits(int color, const PortSettings& s) { writeAt(36, 7, color, formatIntRight(s.stopBits, 1)); }

const char* const kPortItems[] = {"COM:1", "COM:2", "COM:3", "COM:4", "COM:5", "COM:6", "COM:7", "COM:8"};
const int kPortHotPositions[] = {5, 5, 5, 5, 5, 5, 5, 5};
const char* const kDataItems[] = {"5", "6", "7", "8"};
const char* const kStopItems[] = {"1", "2"};

// One row of the dialog: its label, the value (in colour 12 while its list is open) and
// the pick list that changes it.
struct Choice {
  int labelColumn, row;
  const char* label;
  void (*show)(int color, const PortSettings& s);
  // Must equal the length of items and the limit current passes to clampIndex.
  int count;
  const char* const* items;
  const char* hotKeys;
  const int* hotPositions;
  int width, left, top;
  // current and apply are inverses between the stored value and the item's index from 0: 8 data
  // bits are index 3, and picking index 3 stores 3 + 5 = 8.
  int (*current)(const PortSettings& s);
  void (*apply)(PortSettings& s, int index);
};

const Choice kChoices[] = {
    {3, 5, "COM Port:", writePort, 8, kPortItems, "12345678", kPortHotPositions, 5, 24, 8,
     [](const PortSettings& s) { return clampIndex(s.portIndex, 8); },
     [](PortSettings& s, int i) { s.portIndex = static_cast<uint8_t>(i); }},
    {3, 6, "Baud Rate:", writeSpeed, 9, kSpeedItems, kSpeedHotKeys, kSpeedHotPositions, 6, 21, 9,
     [](const PortSettings& s) { return clampIndex(s.baudIndex, 9); },
     [](PortSettings& s, int i) { s.baudIndex = static_cast<uint16_t>(i); }},
    {25, 6, "Data Bits:", writeDataBits, 4, kDataItems, "5678", nullptr, 1, 43, 9,
     [](const PortSettings& s) { return clampIndex(s.dataBits - 5, 4); },
     [](PortSettings& s, int i) { s.dataBits = static_cast<uint8_t>(i + 5); }},
    {3, 7, "Data Parity:", writeParity, 5, kParityNames, kParityLetters, nullptr, 5, 23, 10,
     [](const PortSettings& s) { return clampIndex(s.parity, 5); },
     [](PortSettings& s, int i) { s.parity = static_cast<uint8_t>(i); }},
    {25, 7, "Stop Bits:", writeStopBits, 2, kStopItems, "12", nullptr, 1, 43, 10,
     [](const PortSettings& s) { return clampIndex(s.stopBits - 1, 2); },
     [](PortSettings& s, int i) { s.stopBits = static_cast<uint8_t>(i + 1); }},
};

// The choices in order; false when one was left with Esc.
bool runChoices(PortSettings& s) {
  for (const Choice& c : kChoices) {
    writeAt(c.labelColumn, c.row, kNormal, c.label);
    c.show(kValueColor, s);
    int i = chooseFromItems(c.count, c.items, c.hotKeys, c.hotPositions, c.width, c.left, c.top, c.current(s));
    // Rows already accepted stay changed in s, so the caller must discard s when this returns
    // false.
    if (i < 0) return false;
    c.apply(s, i);
    // Repaints the new value in the normal colour, so only the row being chosen stands out.
    c.show(kNormal, s);
  }
  return true;
}

}  // namespace

uint32_t lineSpeed(unsigned baudIndex) { return baudIndex < 9 ? baudRates[baudIndex] : 0; }

char parityLetter(unsigned parity) { return parity < 5 ? kParityLetters[parity] : '?'; }

// With col 24, as in the dialog, the port number is at 24, the speed fills 27 to 32, data bits are
// at 35, parity at 38 and stop bits at 41.
void writePortSettings(int col, int row, int color, const PortSettings& s) {
  writeAt(col, row, color, formatIntRight(s.portIndex + 1, 1));
  writeAt(col + 1, row, color, ":");
  writeAt(col + 3, row, color, formatLongRight(static_cast<int32_t>(lineSpeed(s.baudIndex)), 6));
  writeAt(col + 9, row, color, ",");
  writeAt(col + 11, row, color, formatIntRight(s.dataBits, 1));
  writeAt(col + 12, row, color, ",");
  writeCharAt(col + 14, row, color, parityLetter(s.parity));
  writeAt(col + 15, row, color, ",");
  writeAt(col + 17, row, color, formatIntRight(s.stopBits, 1));
}

int changePortParameters(PortSettings& settings) {
  PortSettings edited = settings;
  openWindow(10, 2, 60, 10, {.frameStyle = 3, .frameColor = 14, .backColor = 7, .foreColor = 0}, "Change Port Paramenters");
  writeAt(3, 3, kNormal, "Present settings:");
  writeAt(21, 3, kNormal, "COM");
  // Written once, before the choices start, so the old settings stay readable above the rows being
  // changed.
  writePortSettings(24, 3, 9, edited);
  bool done = runChoices(edited);
  if (done) settings = edited;
  closeWindow();
  cursorNormal();
  return done ? 1 : 0;
}
