/*
 * Feeds scripted keys to a program that polls or blocks on the keyboard. setKeys() turns a script
 * into a queue of timed and held keys; offerKey() hands out timed ones as the program polls, and
 * keyWaitHook() releases held ones when a read is about to block. start() clears the state and
 * installs both hooks, so it comes before setKeys(). Once the queue is empty, the pastEnd option
 * decides what the program gets.
 */
#include "support/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "host/terminal/headless.h"
#include "pc/backend/clock.h"
#include "pc/backend/keyboard.h"
#include "pc/video.h"

namespace keyscript {
namespace {

struct Key {
  uint8_t scan, ch, shift;
  uint64_t notBeforeUs;
  bool onWait;
};

constexpr uint64_t kKeyGapUs = 20'000;
constexpr uint64_t kPastEndGapUs = 1'000'000;
constexpr int kMostPastEndKeys = 200;

Options g_options;
std::deque<Key> g_keys;
std::vector<uitest::Screen> g_screens;
int g_pastEnd = 0;
uint64_t g_polls = 0;
uint64_t g_lastOfferUs = 0;
uint64_t g_lastPastEndUs = 0;

void push(const Key& key) {
  // Taken before the key goes in, so each screen shows what its key answers. Esc keys past the end
  // skip this function and leave no screen.
  if (g_options.snapshots) g_screens.push_back(uitest::snapshot());
  if (g_options.setShiftFlags) pc::setShiftFlags(key.shift);
  pc::pushKey(key.scan, key.ch);
}

void pushEsc() {
  ++g_pastEnd;
  pc::pushKey(0x01, 27);
}

void pastEndPoll() {
  switch (g_options.pastEnd) {
    case PastEnd::kEscOnWait:
      // With pollsPerEsc at 3, polls 3, 6 and 9 give an Esc; at 0 polling gives none and Esc comes
      // from keyWaitHook() alone.
      if (g_options.pollsPerEsc && ++g_polls % g_options.pollsPerEsc == 0) pushEsc();
      return;
    case PastEnd::kEscEverySecond: {
      uint64_t now = pc::monotonicMicros();
      if (now - g_lastPastEndUs < kPastEndGapUs) return;
      g_lastPastEndUs = now;
      if (g_pastEnd >= kMostPastEndKeys) {
        std::fprintf(stderr, "key script: the program kept asking for keys after the script; the screen:\n");
        uitest::Screen screen = uitest::snapshot();
        for (int r = 1; r <= 25; ++r) std::fprintf(stderr, "%s\n", screen.text(r).c_str());
        std::abort();
      }
      pushEsc();
      return;
    }
    case PastEnd::kNothing:
      return;
  }
}

void offerKey() {
  if (g_options.onPoll) g_options.onPoll();
  // One key at a time: the next waits until the program has taken the last.
  if (!pc::keyBufferEmpty()) return;
  if (g_keys.empty()) {
    pastEndPoll();
    return;
  }
  const Key& key = g_keys.front();
  if (key.onWait) return;
  uint64_t now = pc::monotonicMicros();
  if (now < key.notBeforeUs || now < g_lastOfferUs + kKeyGapUs) return;
  g_lastOfferUs = now;
  push(key);
  g_keys.pop_front();
}

// A read about to block: a held key now, or Esc when the script is used up.
void keyWaitHook() {
  if (!pc::keyBufferEmpty()) return;
  if (!g_keys.empty()) {
    // A timed key at the front is left for offerKey(), which checks its time.
    if (!g_keys.front().onWait) return;
    push(g_keys.front());
    g_keys.pop_front();
    return;
  }
  if (g_options.pastEnd == PastEnd::kEscOnWait) pushEsc();
}

}  // namespace

void start(const Options& options) {
  g_options = options;
  g_keys.clear();
  g_screens.clear();
  g_pastEnd = 0;
  g_polls = 0;
  g_lastOfferUs = 0;
  g_lastPastEndUs = pc::monotonicMicros();   // no Esc in the first second
  setActive(true);
}

void stop() {
  setActive(false);
  g_keys.clear();
}

// Switching off keeps the queue and counters, so a script can pause and go on; stop() also drops
// the keys.
void setActive(bool on) {
  pc::setKeySource(on ? offerKey : nullptr);
  pc::setKeyWaitHook(on ? keyWaitHook : nullptr);
}

void setPastEnd(PastEnd pastEnd) { g_options.pastEnd = pastEnd; }

void setKeys(const std::string& script) {
  g_keys.clear();
  g_screens.clear();
  g_pastEnd = 0;
  g_polls = 0;
  g_lastOfferUs = 0;  // the virtual clock may have started again
  uint64_t notBefore = pc::monotonicMicros();
  g_lastPastEndUs = notBefore;
  bool hold = false;
  // {hold} is this driver's own; the rest is the headless terminal's syntax.
  size_t at = 0;
  while (at <= script.size()) {
    size_t mark = script.find("{hold}", at);
    std::string piece = script.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
    std::vector<host::ScriptStep> steps;
    std::string error;
    if (!host::parseKeyScript(piece, steps, error)) {
      ADD_FAILURE() << "key script: " << error;
      return;
    }
    for (const host::ScriptStep& step : steps) {
      if (step.kind == host::ScriptStep::Wait) {
        // Waits add up from the moment of setKeys(): {wait 500}a{wait 300}b makes a due at 500 ms
        // and b at 800 ms, however late a was taken.
        notBefore += step.milliseconds * 1000ull;
      } else if (step.kind == host::ScriptStep::Key) {
        g_keys.push_back({step.key.scan, step.key.character, step.key.shift, notBefore, hold});
        hold = false;
      }
    }
    if (mark == std::string::npos) break;
    hold = true;
    at = mark + 6;
  }
}

// The last key counts as used once it has also left the keyboard buffer.
bool keysUsed() { return g_keys.empty() && pc::keyBufferEmpty(); }
int keysPastEnd() { return g_pastEnd; }
const std::vector<uitest::Screen>& screensAtKeys() { return g_screens; }

}  // namespace keyscript
