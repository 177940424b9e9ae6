// The five sounds: tones and their lengths through timer channel 2 and port 61h.
#include <vector>

#include "pc/clock.h"
#include "pc/backend/speaker.h"
#include "support/ui_screen.h"
#include "services/sound.h"

namespace {

struct Tone {
  unsigned hz;
  uint64_t atMs;
};
std::vector<Tone> g_tones;

void recordTone(unsigned hz) { g_tones.push_back({hz, uitest::elapsedMs()}); }

// The frequency the timer makes from the divisor for hz.
unsigned timerHz(unsigned hz) { return 1193181u / (1193181u / hz); }

class SoundTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    pc::installSpeaker();
    pc::setToneListener(recordTone);
    g_tones.clear();
  }
  void TearDown() override {
    pc::setToneListener(nullptr);
    uitest::UiTest::TearDown();
  }
};

// Tones of (hz, ms) each followed by silence, starting at the present moment.
std::vector<std::pair<unsigned, unsigned>> steps() {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (size_t i = 0; i + 1 < g_tones.size(); i += 2) {
    EXPECT_EQ(g_tones[i + 1].hz, 0u);
    out.push_back({g_tones[i].hz, static_cast<unsigned>(g_tones[i + 1].atMs - g_tones[i].atMs)});
  }
  return out;
}

TEST_F(SoundTest, SoundTables) {
  using Steps = std::vector<std::pair<unsigned, unsigned>>;
  auto expect = [](std::initializer_list<std::pair<unsigned, unsigned>> list, int times) {
    Steps out;
    for (int t = 0; t < times; ++t)
      for (auto s : list) out.push_back({timerHz(s.first), s.second});
    return out;
  };
  struct Case {
    void (*play)();
    Steps steps;
  } cases[] = {
      {soundError, expect({{5100, 100}, {4500, 100}, {3500, 200}, {4500, 100}, {5200, 100}}, 1)},
      {soundBadKey, expect({{5100, 50}, {4500, 50}, {3500, 75}, {4500, 50}}, 1)},
      {soundRising, expect({{440, 100}, {580, 100}, {670, 200}, {880, 100}}, 3)},
      {soundFalling, expect({{880, 100}, {670, 100}, {580, 200}, {440, 100}}, 3)},
  };
  for (const Case& c : cases) {
    g_tones.clear();
    c.play();
    EXPECT_EQ(steps(), c.steps);
    EXPECT_EQ(pc::speakerFrequency(), 0u);
  }
}

TEST_F(SoundTest, ConnectSoundGlidesThenPauses) {
  uint64_t start = uitest::elapsedMs();
  soundConnect();
  std::vector<unsigned> hz;
  for (const Tone& t : g_tones) hz.push_back(t.hz);
  std::vector<unsigned> expected;
  for (unsigned f = 560; f <= 760; f += 40) expected.push_back(timerHz(f));
  expected.push_back(0);
  expected.push_back(timerHz(560));
  expected.push_back(0);
  EXPECT_EQ(hz, expected);
  EXPECT_EQ(g_tones[5].atMs - start, 25u);      // 5 ms per step
  EXPECT_EQ(g_tones[6].atMs - start, 330u);     // the last held 300 ms more
  EXPECT_EQ(g_tones[8].atMs - g_tones[7].atMs, 400u);
  EXPECT_EQ(uitest::elapsedMs() - g_tones[8].atMs, 1000u);
}

// The bell alone is what it always was; a burst of bells, however long, sounds once and
// takes no more time than one bell; a bell after a pause sounds again.
TEST_F(SoundTest, BellsOfABurstSoundAsOne) {
  struct Case {
    const char* name;
    int bells;
    unsigned gapMs;  // between the end of one bell and the next
    size_t tones;
    uint64_t maxMs;
  } cases[] = {
      {"one bell", 1, 0, 1, 100},
      {"10000 bells at once", 10000, 0, 1, 100},
      {"bells 100 ms apart", 50, 100, 1, 100 + 49 * 100},
      {"bells 200 ms apart", 5, 200, 5, 5 * 100 + 4 * 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetBell();
    pc::delayMs(1000);
    g_tones.clear();
    uint64_t start = uitest::elapsedMs();
    for (int i = 0; i < c.bells; ++i) {
      if (i > 0) pc::delayMs(c.gapMs);
      soundBell();
    }
    std::vector<std::pair<unsigned, unsigned>> expected(c.tones, {timerHz(900), 100});
    EXPECT_EQ(steps(), expected);
    EXPECT_EQ(uitest::elapsedMs() - start, c.maxMs);
  }
}

TEST_F(SoundTest, LowFrequenciesAreSilent) {
  playTone(18, 100);
  EXPECT_TRUE(g_tones.empty());
  EXPECT_EQ(uitest::elapsedMs(), 100u);
}

}  // namespace
