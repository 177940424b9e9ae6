// Timer channel 2 and port 0x61: tones and their grouping into sounds.
#include "pc/backend/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/backend/clock.h"
#include "pc/io.h"

namespace {

std::vector<unsigned> g_tones;
int g_sounds = 0;

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useVirtualClock(pc::DateTime{2024, 1, 15, 12, 0, 0, 0, 1});
    g_tones.clear();
    g_sounds = 0;
    pc::setToneListener([](unsigned hz) { g_tones.push_back(hz); });
    pc::setSoundStartListener([] { ++g_sounds; });
    pc::installSpeaker();
  }
  void TearDown() override {
    pc::setToneListener(nullptr);
    pc::setSoundStartListener(nullptr);
    pc::useRealClock();
  }
  static void divisor(uint16_t d) {
    pc::outPort(0x43, 0xB6);  // channel 2, low then high byte, square wave
    pc::outPort(0x42, uint8_t(d));
    pc::outPort(0x42, uint8_t(d >> 8));
  }
  static void gate(uint8_t bits) { pc::outPort(0x61, uint8_t((pc::inPort(0x61) & 0xFC) | bits)); }
  static void toneFor(uint16_t d, unsigned ms) {
    divisor(d);
    gate(3);
    pc::advanceVirtualClock(ms * 1000ULL);
    gate(0);
  }
};

TEST_F(SpeakerTest, FrequencyFromDivisorWhenBothGateBitsAreSet) {
  struct Case {
    uint16_t divisor;
    uint8_t gate;
    unsigned hz;
  } cases[] = {{1193, 3, 1000}, {0, 3, 18}, {2, 3, 596591}, {1193, 1, 0}, {1193, 2, 0}};
  for (const Case& c : cases) {
    gate(0);
    divisor(c.divisor);
    gate(c.gate);
    EXPECT_EQ(pc::speakerFrequency(), c.hz) << c.divisor << "/" << int(c.gate);
    EXPECT_EQ(pc::inPort(0x61) & 3, c.gate);
  }
  // Low-byte-only access mode changes just the low byte.
  gate(0);
  divisor(0x0400);
  pc::outPort(0x43, 0x96);
  pc::outPort(0x42, 0x00);
  gate(3);
  EXPECT_EQ(pc::speakerFrequency(), pc::kTimerHz / 0x0400);
  pc::outPort(0x42, 0x01);
  EXPECT_EQ(pc::speakerFrequency(), pc::kTimerHz / 0x0401);
}

TEST_F(SpeakerTest, ListenersHearTonesAndSounds) {
  divisor(1193);
  gate(3);
  gate(3);        // no change, no call
  divisor(2386);  // a second tone without silence: same sound
  gate(0);
  EXPECT_EQ(g_tones, (std::vector<unsigned>{1000, 500, 0}));
  EXPECT_EQ(g_sounds, 1);
  // Tones less than the gap apart make one sound; a longer silence starts another.
  pc::advanceVirtualClock(pc::kSoundGapUs);
  toneFor(1193, 100);
  pc::advanceVirtualClock(100000);
  toneFor(2386, 100);
  pc::advanceVirtualClock(149000);
  toneFor(1193, 100);
  EXPECT_EQ(g_sounds, 2);
  pc::advanceVirtualClock(200000);
  toneFor(1193, 50);
  EXPECT_EQ(g_sounds, 3);
}

}  // namespace
