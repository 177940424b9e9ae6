// Keyboard, Ctrl-Break and Ctrl-C vectors. On this machine the user's terminal is in raw
// mode, so Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-P already arrive as characters and never act
// on the system; what is left of the hook is turning the Ctrl combinations that carry no
// character (Ctrl-2, Ctrl-PrtSc, Ctrl-Break) into the control characters they stand for.
#include "services/hooks.h"

#include "pc/interrupts.h"
#include "pc/keyboard.h"

namespace {

constexpr uint8_t kKeyboardVector = 0x09, kBreakVector = 0x1B, kCtrlCVector = 0x23;

int g_count = 0;
pc::InterruptHandler g_savedKeyboard = nullptr;
pc::InterruptHandler g_savedBreak = nullptr;
pc::InterruptHandler g_savedCtrlC = nullptr;
bool g_breakChecking = false;  // DOS break checking, off while hooked

void keyboardHook() {
  if (g_savedKeyboard) g_savedKeyboard();
}
void ignoreBreak() {}

// The BIOS keys of the Ctrl combinations the hook takes that carry no control character
// of their own, and the character each becomes.
struct CtrlKey {
  uint16_t bios;
  uint8_t becomes;
};
constexpr CtrlKey kCtrlKeys[] = {
    {0x0300, 3},   // Ctrl-2
    {0x0000, 3},   // Ctrl-Break (Ctrl-Scroll Lock)
    {0x7200, 16},  // Ctrl-PrtSc
    {0x9600, 16},  // Ctrl-keypad *
};

}  // namespace

int setKeyboardHooks(bool on) {
  int previous = g_count;
  if (on) {
    if (g_count++ == 0) {
      g_savedKeyboard = pc::getVector(kKeyboardVector);
      pc::setVector(kKeyboardVector, keyboardHook);
      g_breakChecking = false;
      g_savedBreak = pc::getVector(kBreakVector);
      pc::setVector(kBreakVector, ignoreBreak);
      g_savedCtrlC = pc::getVector(kCtrlCVector);
      pc::setVector(kCtrlCVector, ignoreBreak);
    }
  } else if (g_count > 0 && --g_count == 0) {
    pc::setVector(kKeyboardVector, g_savedKeyboard);
    pc::setVector(kCtrlCVector, g_savedCtrlC);
    pc::setVector(kBreakVector, g_savedBreak);
    g_breakChecking = true;
  }
  return previous;
}

int keyboardHookCount() { return g_count; }

bool altKeyDown() { return (pc::shiftFlags() & pc::kAlt) != 0; }
bool ctrlKeyDown() { return (pc::shiftFlags() & pc::kCtrl) != 0; }

uint16_t hookedKey(uint16_t key) {
  if (g_count == 0) return key;
  for (const CtrlKey& k : kCtrlKeys)
    if (k.bios == key) return static_cast<uint16_t>((key & 0xFF00) | k.becomes);
  return key;
}
