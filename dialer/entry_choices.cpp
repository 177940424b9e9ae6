/*
 * Turns the stored settings of a phone entry into pick lists and fixed-width texts. Where a stored
 * value differs from its line in the list, the chooser converts it before calling chooseFromItems
 * and converts the chosen line back, letting a negative result through as -1. Baud rate, parity
 * and dial prefix are stored as the line index itself.
 */
#include "dialer/entry_choices.h"

#include <cstdio>

#include "common/config_record.h"
#include "ui/pick_list.h"
#include "services/strings.h"

namespace {

// Padded to one width so that a short name overwrites a longer one on the screen; the blank text
// parityName returns for an index outside 0 to 4 has that width too.
const char* const kParityNames[] = {"None ", "Odd  ", "Even ", "Mark ", "Space"};
// The chooser's list: types 0 to 3, then type 5 (Unix hosts). Type 4 is only stored.
const char* const kTerminalNames[] = {"TTY   ", "ANSI  ", "VT-52 ", "VT-100", "XTERM "};
constexpr int kTerminalListTypes[] = {0, 1, 2, 3, 5};
constexpr int kTerminalListCount = 5;

// The chooser's line for a type, -1 when it is not listed.
int terminalListIndex(int terminalType) {
  for (int i = 0; i < kTerminalListCount; ++i)
    if (kTerminalListTypes[i] == terminalType) return i;
  return -1;
}

}  // namespace

const char* parityName(int parityIndex) {
  return parityIndex >= 0 && parityIndex < 5 ? kParityNames[parityIndex] : "     ";
}

const char* terminalTypeName(int terminalType) {
  int i = terminalListIndex(terminalType);
  return i >= 0 ? kTerminalNames[i] : "      ";
}

// Each rate has a digit of its own as hot key, and hot gives that digit's position counted from 1.
// 19200 uses its 0 at position 4, as 1, 9 and 2 belong to other rates.
int chooseBaudRate(int left, int top, int baudIndex) {
  static const char* const items[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  static const int hot[] = {1, 1, 1, 1, 1, 4, 2, 2, 3};
  return chooseFromItems(9, items, "312490875", hot, 6, left, top, baudIndex);
}

int chooseDataBits(int left, int top, int dataBits) {
  static const char* const items[] = {"5", "6", "7", "8"};
  int i = chooseFromItems(4, items, "5678", nullptr, 1, left, top, dataBits - 5);
  return i < 0 ? -1 : i + 5;
}

int chooseParity(int left, int top, int parityIndex) {
  return chooseFromItems(5, kParityNames, "NOEMS", nullptr, 5, left, top, parityIndex);
}

int chooseStopBits(int left, int top, int stopBits) {
  static const char* const items[] = {"1", "2"};
  int i = chooseFromItems(2, items, "12", nullptr, 1, left, top, stopBits - 1);
  return i < 0 ? -1 : i + 1;
}

int chooseTerminalType(int left, int top, int terminalType) {
  static const int hot[] = {1, 1, 4, 4, 1};
  int i = chooseFromItems(kTerminalListCount, kTerminalNames, "TA51X", hot, 6, left, top,
                          terminalListIndex(terminalType));
  return i < 0 ? -1 : kTerminalListTypes[i];
}

int chooseBackspaceKey(int left, int top, int sendsBs) {
  static const char* const items[] = {"BS", "DEL"};
  int i = chooseFromItems(2, items, "BD", nullptr, 3, left, top, sendsBs ? 0 : 1);
  return i < 0 ? -1 : (i == 0 ? 1 : 0);
}

// Shows the numbers 1 to 3 but takes and returns 0 to 2. Of the width 28, the number and two
// spaces use 3 and leave 25 for the prefix.
int chooseDialPrefix(int left, int top, int prefixIndex, const ConfigRecord& config) {
  const char* prefixes[3] = {config.dialPrefix1, config.dialPrefix2, config.dialPrefix3};
  char texts[3][30];
  const char* items[3];
  for (int i = 0; i < 3; ++i) {
    std::snprintf(texts[i], sizeof texts[i], "%d  %s", i + 1, trimRight(prefixes[i]));
    items[i] = texts[i];
  }
  return chooseFromItems(3, items, "123", nullptr, 28, left, top, prefixIndex);
}
