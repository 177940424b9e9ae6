// BIOS keyboard as the program sees it: a buffer of (scan code, character) pairs and the
// shift flags. The host's side (filling the buffer) is in pc/backend/keyboard.h.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kCtrl = 0x04, kAlt = 0x08;

// Each call is a keyboard poll (an interrupt window); a poll that finds nothing lets
// the platform sleep cheaply.
bool keyWaiting();
uint16_t readKey();              // waits; scan << 8 | character (character 0 = extended)
uint8_t shiftFlags();
// Whether a key is in the buffer, read from the buffer's head and tail pointers as a
// program may do: no poll, no interrupt window, no sleep (for tight receive bursts).
bool keyInBuffer();
// The control character the user's keyboard takes as a command prefix (1 for Ctrl-A:
// it and a key make Alt plus the key), 0 when there is none.
uint8_t commandPrefixKey();

}  // namespace pc
