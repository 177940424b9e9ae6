// The byte-at-a-time keyboard reader on top of the BIOS key buffer.
#include "ui/keys.h"

#include "pc/keyboard.h"
#include "services/hooks.h"

namespace {
int g_pendingScan = -1;  // second half of an extended key
}  // namespace

bool keyPressed() { return g_pendingScan >= 0 || pc::keyWaiting(); }

int getKey() {
  if (g_pendingScan >= 0) {
    int scan = g_pendingScan;
    g_pendingScan = -1;
    return scan;
  }
  uint16_t key = hookedKey(pc::readKey());
  int ch = key & 0xFF;
  if (ch == 0) g_pendingScan = key >> 8;
  return ch;
}

void waitKey() {
  while (!keyPressed()) {
  }
}

int readExtendedKey(int& key) {
  if (key != 0) return 0;
  key = getKey();
  return 1;
}

void flushKeyboard() {
  while (keyPressed()) getKey();
}

bool escPressed(bool alreadyCancelled) {
  if (alreadyCancelled) return true;
  if (!keyPressed()) return false;
  int key = getKey();
  if (key == 0) getKey();
  return key == 27;
}
