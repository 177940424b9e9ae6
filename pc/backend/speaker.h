// The speaker: timer channel 2 (ports 0x42/0x43) and the gate bits 0-1 of port 0x61.
#pragma once
#include <cstdint>

namespace pc {

constexpr uint32_t kTimerHz = 1193182;
// Tones separated by less silence than this belong to one sound.
constexpr uint64_t kSoundGapUs = 150000;

void installSpeaker();           // puts the timer and port 0x61 on the bus (speaker off)
// Current tone in Hz, 0 when silent.
unsigned speakerFrequency();
// Host side: told when a tone starts (Hz) or stops (0).
void setToneListener(void (*listener)(unsigned hz));
// Host side: told once at the start of each sound (a tone after at least kSoundGapUs
// of silence), for example to ring the terminal's bell once per sound.
void setSoundStartListener(void (*listener)());

}  // namespace pc
