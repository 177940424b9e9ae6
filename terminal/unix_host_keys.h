// The PC's extended keys as the keys of an xterm: cursor and editing keys, F1..F12 and
// Tab with Shift, Ctrl and Alt as the scan code tells them, and Alt with a typing key as
// Esc and the key (meta). The sequences themselves depend on the host's modes (application
// cursor keys) and are made by the emulation.
#pragma once
#include <vterm_keycodes.h>

#include <cstdint>

struct HostKey {
  VTermKey key = VTERM_KEY_NONE;  // VTERM_KEY_NONE with character 0: the key sends nothing
  uint32_t character = 0;         // a typed character, when key is VTERM_KEY_NONE
  VTermModifier modifiers = VTERM_MOD_NONE;
};

HostKey hostKeyFor(uint8_t scanCode);
