// Timer channel 2 drives the speaker when both gate bits of port 0x61 are set; the tone
// is the timer clock divided by the channel's divisor. Channels 0 and 1 are not modelled.
#include "pc/backend/speaker.h"

#include "pc/backend/clock.h"
#include "pc/backend/io.h"

namespace pc {
namespace {

struct Speaker {
  uint16_t divisor = 0;       // 0 counts as 65536
  int access = 3;             // 1 low byte, 2 high byte, 3 low then high
  bool nextIsHigh = false;    // position in a low/high pair (writes)
  bool readHigh = false;      // the same for reads
  uint8_t port61 = 0;
  bool refresh = false;       // bit 4 toggles on each read, as the refresh clock would
  unsigned frequency = 0;
  bool everSounded = false;
  uint64_t silentSinceUs = 0;
  void (*toneListener)(unsigned) = nullptr;
  void (*soundListener)() = nullptr;

  void update() {
    unsigned hz = (port61 & 3) == 3 ? kTimerHz / (divisor ? divisor : 0x10000u) : 0;
    if (hz == frequency) return;
    uint64_t now = monotonicMicros();
    if (frequency == 0 && (!everSounded || now - silentSinceUs >= kSoundGapUs)) {
      everSounded = true;
      if (soundListener) soundListener();
    }
    if (hz == 0) silentSinceUs = now;
    frequency = hz;
    if (toneListener) toneListener(hz);
  }
};

Speaker g_speaker;

struct TimerPorts : PortDevice {  // 0x42 channel 2 data, 0x43 mode
  uint8_t readPort(uint16_t offset) override {
    if (offset != 0) return 0xFF;
    Speaker& s = g_speaker;
    bool high = s.access == 2 || (s.access == 3 && s.readHigh);
    if (s.access == 3) s.readHigh = !s.readHigh;
    return uint8_t(high ? s.divisor >> 8 : s.divisor);
  }
  void writePort(uint16_t offset, uint8_t value) override {
    Speaker& s = g_speaker;
    if (offset == 1) {
      if ((value >> 6) != 2) return;       // another channel or read-back
      int access = (value >> 4) & 3;
      if (access == 0) return;             // counter latch: reads give the divisor anyway
      s.access = access;
      s.nextIsHigh = s.readHigh = false;
      return;
    }
    bool high = s.access == 2 || (s.access == 3 && s.nextIsHigh);
    if (high)
      s.divisor = uint16_t((s.divisor & 0x00FF) | (value << 8));
    else
      s.divisor = uint16_t((s.divisor & 0xFF00) | value);
    if (s.access == 3) s.nextIsHigh = !s.nextIsHigh;
    if (s.access != 3 || !s.nextIsHigh) s.update();  // a low/high pair counts when complete
  }
};

struct SystemControlPort : PortDevice {  // 0x61
  uint8_t readPort(uint16_t) override {
    Speaker& s = g_speaker;
    s.refresh = !s.refresh;
    return uint8_t((s.port61 & 0x0F) | (s.refresh ? 0x10 : 0) | (s.frequency ? 0x20 : 0));
  }
  void writePort(uint16_t, uint8_t value) override {
    g_speaker.port61 = value & 0x0F;
    g_speaker.update();
  }
};

TimerPorts g_timerPorts;
SystemControlPort g_systemPort;

}  // namespace

void installSpeaker() {
  auto tone = g_speaker.toneListener;
  auto sound = g_speaker.soundListener;
  g_speaker = Speaker{};
  g_speaker.toneListener = tone;
  g_speaker.soundListener = sound;
  attachPorts(0x42, 2, &g_timerPorts);
  attachPorts(0x61, 1, &g_systemPort);
}

unsigned speakerFrequency() { return g_speaker.frequency; }
void setToneListener(void (*listener)(unsigned hz)) { g_speaker.toneListener = listener; }
void setSoundStartListener(void (*listener)()) { g_speaker.soundListener = listener; }

}  // namespace pc
