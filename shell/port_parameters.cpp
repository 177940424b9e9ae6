#include "shell/port_parameters.h"

#include <cstdio>
#include <cstring>

#include "ui/pick_list.h"
#include "ui/strings.h"
#include "ui/window.h"

namespace {

constexpr int kValueColor = 12, kFrameColor = 14, kNormal = -1;

const char* const kSpeedItems[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const char kSpeedHotKeys[] = "312490875";
const int kSpeedHotPositions[] = {1, 1, 1, 1, 1, 4, 2, 2, 3};
const char* const kParityNames[] = {"None ", "Odd  ", "Even ", "Mark ", "Space"};
const char kParityLetters[] = "NOEMS";

// One pick list of the dialog: the chosen index, or -1 on Esc.
int choose(int count, const char* const* items, const char* hotKeys, const int* hotPositions,
           int width, int left, int top, int current) {
  PickList list{};
  list.itemCount = static_cast<int16_t>(count);
  list.itemWidth = static_cast<int16_t>(width);
  list.left = static_cast<int16_t>(left);
  list.top = static_cast<int16_t>(top);
  list.initialItem = static_cast<int16_t>(current + 1);
  for (int i = 0; i < count; ++i) {
    std::snprintf(list.items[i], sizeof list.items[i], "%s", items[i]);
    list.hotKeys[i] = hotKeys[i];
    list.hotPositions[i] = static_cast<int16_t>(hotPositions ? hotPositions[i] : 1);
  }
  int key = pickFromList(list, kFrameColor);
  for (int i = 0; i < count; ++i)
    if (key == hotKeys[i]) return i;
  return -1;
}

int clampIndex(int value, int count) { return value < 0 || value >= count ? 0 : value; }

void writePort(int color, const PortSettings& s) { writeAt(12, 5, color, formatIntRight(s.portIndex + 1, 1)); }
void writeSpeed(int color, const PortSettings& s) {
  writeAt(14, 6, color, padRight(formatLongRight(static_cast<int32_t>(lineSpeed(s.baudIndex)), 1), 6));
}
void writeDataBits(int color, const PortSettings& s) { writeAt(36, 6, color, formatIntRight(s.dataBits, 1)); }
void writeParity(int color, const PortSettings& s) { writeAt(16, 7, color, kParityNames[clampIndex(s.parity, 5)]); }
void writeStopBits(int color, const PortSettings& s) { writeAt(36, 7, color, formatIntRight(s.stopBits, 1)); }

// The five choices in order; false when one was left with Esc.
bool runChoices(PortSettings& s) {
  static const char* const portItems[] = {"COM:1", "COM:2", "COM:3", "COM:4", "COM:5", "COM:6", "COM:7", "COM:8"};
  static const int portHot[] = {5, 5, 5, 5, 5, 5, 5, 5};
  static const char* const dataItems[] = {"5", "6", "7", "8"};
  static const char* const stopItems[] = {"1", "2"};

  writeAt(3, 5, 0, "COM Port:");
  writePort(kValueColor, s);
  int i = choose(8, portItems, "12345678", portHot, 5, 24, 8, clampIndex(s.portIndex, 8));
  if (i < 0) return false;
  s.portIndex = static_cast<uint8_t>(i);
  writePort(kNormal, s);

  writeAt(3, 6, kNormal, "Baud Rate:");
  writeSpeed(kValueColor, s);
  i = choose(9, kSpeedItems, kSpeedHotKeys, kSpeedHotPositions, 6, 21, 9, clampIndex(s.baudIndex, 9));
  if (i < 0) return false;
  s.baudIndex = static_cast<uint16_t>(i);
  writeSpeed(kNormal, s);

  writeAt(25, 6, kNormal, "Data Bits:");
  writeDataBits(kValueColor, s);
  i = choose(4, dataItems, "5678", nullptr, 1, 43, 9, clampIndex(s.dataBits - 5, 4));
  if (i < 0) return false;
  s.dataBits = static_cast<uint8_t>(i + 5);
  writeDataBits(kNormal, s);

  writeAt(3, 7, kNormal, "Data Parity:");
  writeParity(kValueColor, s);
  i = choose(5, kParityNames, kParityLetters, nullptr, 5, 23, 10, clampIndex(s.parity, 5));
  if (i < 0) return false;
  s.parity = static_cast<uint8_t>(i);
  writeParity(kNormal, s);

  writeAt(25, 7, kNormal, "Stop Bits:");
  writeStopBits(kValueColor, s);
  i = choose(2, stopItems, "12", nullptr, 1, 43, 10, clampIndex(s.stopBits - 1, 2));
  if (i < 0) return false;
  s.stopBits = static_cast<uint8_t>(i + 1);
  writeStopBits(kNormal, s);
  return true;
}

}  // namespace

uint32_t lineSpeed(unsigned baudIndex) { return baudIndex < 9 ? baudRates[baudIndex] : 0; }

char parityLetter(unsigned parity) { return parity < 5 ? kParityLetters[parity] : '?'; }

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
  openWindow(10, 2, 60, 10, 0, 3, "Change Port Paramenters", 14, 7, 0);
  writeAt(3, 3, kNormal, "Present settings:");
  writeAt(21, 3, kNormal, "COM");
  writePortSettings(24, 3, 9, edited);
  bool done = runChoices(edited);
  if (done) settings = edited;
  closeWindow();
  cursorNormal();
  return done ? 1 : 0;
}
