// Tones through timer channel 2 in square-wave mode and the speaker gate of port 61h.
#include "services/sound.h"

#include "pc/clock.h"
#include "pc/io.h"
#include "services/burst.h"

namespace {

// Plays tones by programming the timer and opening the speaker gate. playTone starts a tone, waits
// and closes the gate, so the caller is held up for the whole sound. The named sounds are step
// lists run through play, except the bell, which first asks the burst state whether to sound, and
// soundConnect, which drives the speaker itself.
constexpr uint16_t kTimerControl = 0x43, kTimer2 = 0x42, kSpeakerPort = 0x61;
constexpr unsigned kBellHz = 900, kBellMs = 100;

Burst g_bells;

struct Step {
  unsigned hz, ms;
};

void speakerOn(unsigned hz) {
  // The divisor has to fit 16 bits: 18 Hz would need 66287, while 19 Hz gives 62799.
  if (hz <= 18) return;
  unsigned divisor = 1193181u / hz;
  pc::outPort(kTimerControl, 0xB6);
  // The timer takes the low byte first, then the high one: 900 Hz gives 1325, sent as 0x2D and
  // 0x05.
  pc::outPort(kTimer2, static_cast<uint8_t>(divisor & 0xFF));
  pc::outPort(kTimer2, static_cast<uint8_t>(divisor >> 8));
  // Reading the port first keeps its other bits as they were.
  pc::outPort(kSpeakerPort, static_cast<uint8_t>(pc::inPort(kSpeakerPort) | 0x03));
}

void speakerOff() {
  pc::outPort(kSpeakerPort, static_cast<uint8_t>(pc::inPort(kSpeakerPort) & ~0x03));
}

template <int N>
void play(const Step (&steps)[N], int times = 1) {
  for (int t = 0; t < times; ++t)
    for (const Step& s : steps) playTone(s.hz, s.ms);
}

}  // namespace

void playTone(unsigned hz, unsigned ms) {
  speakerOn(hz);
  pc::delayMs(ms);
  speakerOff();
}

void soundBell() {
  if (!startsBurst(g_bells)) return;
  playTone(kBellHz, kBellMs);
  burstActed(g_bells);
}

void resetBell() { g_bells = Burst{}; }

void soundError() {
  static constexpr Step steps[] = {{5100, 100}, {4500, 100}, {3500, 200}, {4500, 100}, {5200, 100}};
  play(steps);
}

void soundBadKey() {
  static constexpr Step steps[] = {{5100, 50}, {4500, 50}, {3500, 75}, {4500, 50}};
  play(steps);
}

void soundRising() {
  static constexpr Step steps[] = {{440, 100}, {580, 100}, {670, 200}, {880, 100}};
  play(steps, 3);
}

void soundFalling() {
  static constexpr Step steps[] = {{880, 100}, {670, 100}, {580, 200}, {440, 100}};
  play(steps, 3);
}

void soundConnect() {
  // Six pitches from 560 to 760 Hz follow each other without closing the gate, so they join into
  // one rising tone, and the last is held for another 300 ms.
  for (unsigned hz = 560; hz <= 760; hz += 40) {
    speakerOn(hz);
    pc::delayMs(5);
  }
  pc::delayMs(300);
  speakerOff();
  playTone(560, 400);
  pc::delayMs(1000);
}
