// The pick lists of the phone-entry editor: each returns the chosen index (or value),
// or -1 when the list was left with Esc. left/top: absolute position of the box.
#pragma once
#include "ui/pick_list.h"

struct ConfigRecord;

int chooseBaudRate(int left, int top, int baudIndex);
int chooseDataBits(int left, int top, int dataBits);        // 5..8
int chooseParity(int left, int top, int parityIndex);
int chooseStopBits(int left, int top, int stopBits);        // 1 or 2
int chooseTerminalType(int left, int top, int terminalType);  // 0..3 or 5
int chooseBackspaceKey(int left, int top, int sendsBs);     // 1 = BS, 0 = DEL
int chooseDialPrefix(int left, int top, int prefixIndex, const ConfigRecord& config);

// The texts the editor and the Info screen show for the choices.
const char* parityName(int parityIndex);        // "None " .. "Space"
const char* terminalTypeName(int terminalType); // "TTY   " .. "VT-100", "XTERM "
