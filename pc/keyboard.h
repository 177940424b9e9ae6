// BIOS keyboard: a buffer of (scan code, character) pairs and the shift flags.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kCtrl = 0x04, kAlt = 0x08;

// Program side. Each call is a keyboard poll (an interrupt window); a poll that finds
// nothing lets the platform sleep cheaply.
bool keyWaiting();
uint16_t readKey();              // waits; scan << 8 | character (character 0 = extended)
uint8_t shiftFlags();

// Host side.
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

}  // namespace pc
