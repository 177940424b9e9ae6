#include "support/ui_screen.h"

#include <cstring>
#include <deque>

#include "host/glyphs.h"
#include "pc/clock.h"
#include "pc/device.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "ui/keys.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace uitest {
namespace {

struct Key {
  uint8_t scan, ch;
  uint64_t notBeforeUs;
};

std::deque<Key> g_keys;
int g_pastEnd = 0;
std::vector<Screen> g_keyScreens;
std::vector<Screen> g_timedScreens;
uint64_t g_startUs = 0;
int g_watchedRow = 0;
std::vector<std::string> g_rowHistory;
std::vector<unsigned> g_toneStarts;

void recordTone(unsigned hz) {
  if (hz) g_toneStarts.push_back(hz);
}

int countTones(unsigned hz) {
  unsigned made = 1193181u / (1193181u / hz);
  int n = 0;
  for (unsigned t : g_toneStarts) n += t == made;
  return n;
}

void watchScreen() {
  if (g_watchedRow == 0) return;
  std::string text = snapshot().text(g_watchedRow);
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  text = a == std::string::npos ? "" : text.substr(a, b - a + 1);
  if (g_rowHistory.empty() || g_rowHistory.back() != text) g_rowHistory.push_back(text);
}

const std::map<std::string, std::pair<uint8_t, uint8_t>> kNamedKeys = {
    {"Enter", {0x1C, 13}}, {"Esc", {0x01, 27}},   {"Tab", {0x0F, 9}},    {"BS", {0x0E, 8}},
    {"Up", {0x48, 0}},     {"Down", {0x50, 0}},   {"Left", {0x4B, 0}},   {"Right", {0x4D, 0}},
    {"Home", {0x47, 0}},   {"End", {0x4F, 0}},    {"Ins", {0x52, 0}},    {"Del", {0x53, 0}},
    {"Ctrl-T", {0x14, 20}}, {"Ctrl-Y", {0x15, 25}}, {"F1", {0x3B, 0}},
};

int g_idlePolls = 0;
uint64_t g_lastOfferUs = 0;

void offerKey() {
  watchScreen();
  if (!pc::keyBufferEmpty()) return;
  if (g_keys.empty()) {
    // A wait for a key that never comes (waitKey polls): unstick it after a while.
    if (++g_idlePolls % 100000 == 0) {
      ++g_pastEnd;
      pc::pushKey(0x01, 27);
    }
    return;
  }
  uint64_t now = pc::monotonicMicros();
  // At most one key per 20 ms, as the headless terminal offers them, so that flushing
  // typed-ahead keys does not swallow the script.
  if (now < g_keys.front().notBeforeUs || now < g_lastOfferUs + 20000) return;
  g_lastOfferUs = now;
  g_keyScreens.push_back(snapshot());
  pc::pushKey(g_keys.front().scan, g_keys.front().ch);
  g_keys.pop_front();
}

// A read that would block with the script used up gets Esc, so a test cannot hang.
void keyWaitHook() {
  if (!g_keys.empty() || !pc::keyBufferEmpty()) return;
  ++g_pastEnd;
  pc::pushKey(0x01, 27);
}

class Watcher : public pc::Device {
 public:
  std::vector<uint64_t> moments;
  void service(uint64_t nowUs) override {
    watchScreen();
    while (!moments.empty() && nowUs >= moments.front()) {
      g_timedScreens.push_back(snapshot());
      moments.erase(moments.begin());
    }
  }
  uint64_t nextEventUs() const override { return moments.empty() ? pc::kNoEvent : moments.front(); }
};

Watcher g_watcher;

}  // namespace

std::string Screen::text(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count; ++c) host::appendUtf8(out, host::cp437ToUnicode(static_cast<uint8_t>(ch(c, row))));
  return out;
}

std::string Screen::attrs(int row, int col, int count, const std::map<uint8_t, char>& legend) const {
  std::string out;
  for (int c = col; c < col + count; ++c) {
    auto it = legend.find(attr(c, row));
    out += it == legend.end() ? '?' : it->second;
  }
  return out;
}

bool Screen::operator==(const Screen& other) const {
  return std::memcmp(cells, other.cells, sizeof cells) == 0;
}

Screen snapshot() {
  Screen s;
  std::memcpy(s.cells, pc::videoMemory(), sizeof s.cells);
  int row = 0, col = 0;
  pc::getCursorPosition(row, col);
  s.cursorRow = row + 1;
  s.cursorCol = col + 1;
  uint8_t end = 0;
  pc::getCursorShape(s.cursorStart, end);
  return s;
}

void setKeys(const std::string& script) {
  g_keys.clear();
  g_keyScreens.clear();
  g_pastEnd = 0;
  g_idlePolls = 0;
  g_lastOfferUs = 0;
  uint64_t notBefore = 0;
  uint64_t now = pc::monotonicMicros();
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      size_t end = script.find('}', i);
      std::string name = script.substr(i + 1, end - i - 1);
      i = end;
      if (name.rfind("wait ", 0) == 0) {
        notBefore = now + std::stoull(name.substr(5)) * 1000;
        continue;
      }
      auto it = kNamedKeys.find(name);
      if (it == kNamedKeys.end()) {
        ADD_FAILURE() << "unknown key " << name;
        continue;
      }
      g_keys.push_back({it->second.first, it->second.second, notBefore});
    } else {
      g_keys.push_back({0, static_cast<uint8_t>(script[i]), notBefore});
    }
  }
}

void setKeySourceActive(bool on) {
  pc::setKeySource(on ? offerKey : nullptr);
  pc::setKeyWaitHook(on ? keyWaitHook : nullptr);
}

bool keysUsed() { return g_keys.empty() && pc::keyBufferEmpty(); }
int keysRequestedPastEnd() { return g_pastEnd; }
const std::vector<Screen>& screensAtKeys() { return g_keyScreens; }

void snapshotAt(std::vector<uint64_t> msFromNow) {
  g_timedScreens.clear();
  g_watcher.moments.clear();
  uint64_t now = pc::monotonicMicros();
  for (uint64_t ms : msFromNow) g_watcher.moments.push_back(now + ms * 1000);
}

const std::vector<Screen>& timedScreens() { return g_timedScreens; }

void watchRow(int row) {
  g_watchedRow = row;
  g_rowHistory.clear();
  watchScreen();
}

const std::vector<std::string>& rowHistory() {
  watchScreen();
  return g_rowHistory;
}

std::vector<std::string> messages() {
  std::vector<std::string> out;
  const std::string bar = "║";
  for (const std::string& row : rowHistory()) {
    size_t at = row.find(bar);
    while (at != std::string::npos) {
      size_t next = row.find(bar, at + bar.size());
      if (next == std::string::npos) break;
      std::string inner = row.substr(at + bar.size(), next - at - bar.size());
      size_t a = inner.find_first_not_of(' ');
      if (a != std::string::npos) out.push_back(inner.substr(a, inner.find_last_not_of(' ') - a + 1));
      at = next;
    }
  }
  return out;
}

int badKeySounds() { return countTones(5100) - countTones(5200); }
int errorSounds() { return countTones(5200); }

uint64_t elapsedMs() { return (pc::monotonicMicros() - g_startUs) / 1000; }

void setUpUi() {
  pc::useVirtualClock(pc::DateTime{1994, 7, 4, 13, 7, 9, 0, 1});
  g_startUs = pc::monotonicMicros();
  pc::setVideoMode(3);
  pc::clearKeyBuffer();
  setKeySourceActive(true);
  pc::addDevice(&g_watcher);
  pc::installSpeaker();
  pc::setToneListener(recordTone);
  g_toneStarts.clear();
  g_watchedRow = 0;
  g_rowHistory.clear();
  g_keys.clear();
  g_keyScreens.clear();
  g_timedScreens.clear();
  g_watcher.moments.clear();
  g_pastEnd = 0;
  resetBell();
  resetTextState();
  setDirectVideo(true);
  setTextAttribute(0x07);
}

void tearDownUi() {
  while (closeWindow()) {
  }
  setKeySourceActive(false);
  pc::removeDevice(&g_watcher);
  pc::setToneListener(nullptr);
  pc::clearKeyBuffer();
  flushKeyboard();  // drops a half-read extended key
  pc::useRealClock();
}

void paintPattern() {
  uint8_t* v = pc::videoMemory();
  for (int i = 0; i < 2000; ++i) {
    v[i * 2] = static_cast<uint8_t>('A' + i % 26);
    v[i * 2 + 1] = static_cast<uint8_t>(1 + i % 0x7E);
  }
}

}  // namespace uitest
