// The speaker: timer channel 2 (ports 0x42/0x43) and the gate bits 0-1 of port 0x61.
#pragma once
#include <cstdint>

namespace pc {

void installSpeaker();           // puts the timer and port 0x61 on the bus
// Current tone in Hz, 0 when silent.
unsigned speakerFrequency();
// Host side: told when a tone starts (Hz) or stops (0).
void setToneListener(void (*listener)(unsigned hz));

}  // namespace pc
