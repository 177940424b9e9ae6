// The host's side of the BIOS keyboard: filling the buffer and the shift flags.
#pragma once
#include <cstdint>

#include "pc/keyboard.h"

namespace pc {

bool pushKey(uint8_t scan, uint8_t character);   // false when the buffer is full
bool keyBufferEmpty();
void setShiftFlags(uint8_t flags);
void clearKeyBuffer();
// Called at every keyboard poll that finds the buffer empty, so a key source (the
// user's terminal, a key script) can offer the next key exactly when it is looked for.
void setKeySource(void (*source)());
// Called when readKey finds the buffer empty and is about to wait, so the screen can be
// brought up to date at once.
void setKeyWaitHook(void (*hook)());
// What commandPrefixKey() tells the program (the host's keyboard does the prefixing).
void setCommandPrefixKey(uint8_t key);

}  // namespace pc
