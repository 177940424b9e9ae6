// The three cursor shapes, set through the BIOS cursor-type service.
#include "pc/video.h"
#include "ui/screen_cells.h"
#include "ui/window.h"

namespace {
bool monoMode() { return textState().videoMode == 7; }
}  // namespace

void cursorNormal() {
  if (monoMode()) pc::setCursorShape(11, 12);
  else pc::setCursorShape(6, 7);
}

void cursorBlock() { pc::setCursorShape(1, monoMode() ? 12 : 7); }

void cursorHide() {
  pc::setCursorShape(0x20, 0x20);
  pc::setCursorPosition(25, 0);  // parked one row below the screen
}
