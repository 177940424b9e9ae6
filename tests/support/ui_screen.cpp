/*
 * Drives the toolkit under a virtual clock and records what it shows and plays. setUpUi()
 * registers a watcher device and a tone listener and starts the key script; while the program
 * waits, these fill the file-level records that the query functions read. The records are shared
 * by all tests in the process, so setUpUi() empties them and tearDownUi() detaches the recorders
 * again.
 */
#include "support/ui_screen.h"

#include "support/key_script.h"

#include <cstring>
#include <deque>

#include "host/terminal/glyphs.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/keyboard.h"
#include "pc/backend/speaker.h"
#include "pc/video.h"
#include "ui/keys.h"
#include "services/sound.h"
#include "ui/window.h"

namespace uitest {
namespace {

std::vector<Screen> g_timedScreens;
uint64_t g_startUs = 0;
int g_watchedRow = 0;
std::vector<std::string> g_rowHistory;
std::vector<unsigned> g_toneStarts;

void recordTone(unsigned hz) {
  if (hz) g_toneStarts.push_back(hz);
}

int countTones(unsigned hz) {
  // The PC timer divides 1193181 by a whole number, so the tone heard differs from the one asked
  // for: 5100 gives divisor 233 and 5120 Hz, 5200 gives 229 and 5210 Hz. The recorded tones are
  // compared with that value; hz must not be 0.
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
  // Only a change from the last entry is added, so a text that goes and comes back is listed
  // twice. A blank row counts as an empty text.
  if (g_rowHistory.empty() || g_rowHistory.back() != text) g_rowHistory.push_back(text);
}

// Takes the timed snapshots and follows the watched row. Only the front of moments is examined, so
// the times must be in ascending order.
class Watcher : public pc::Device {
 public:
  bool servedEveryWindow() const override { return true; }
  std::vector<uint64_t> moments;
  void service(uint64_t nowUs) override {
    watchScreen();
    // A loop, because one service call may come after several moments have passed; each still gets
    // its own snapshot.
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
  // A box-drawing character takes several bytes in UTF-8, so the result can be longer than count.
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
  // Only characters and attributes are compared; the cursor's place and shape are not.
  return std::memcmp(cells, other.cells, sizeof cells) == 0;
}

Screen snapshot() {
  Screen s;
  std::memcpy(s.cells, pc::videoMemory(), sizeof s.cells);
  int row = 0, col = 0;
  pc::getCursorPosition(row, col);
  // The video layer counts from 0, Screen from 1.
  s.cursorRow = row + 1;
  s.cursorCol = col + 1;
  uint8_t end = 0;
  pc::getCursorShape(s.cursorStart, end);
  return s;
}

void setKeys(const std::string& script) { keyscript::setKeys(script); }
void setKeySourceActive(bool on) { keyscript::setActive(on); }
bool keysUsed() { return keyscript::keysUsed(); }
int keysRequestedPastEnd() { return keyscript::keysPastEnd(); }
const std::vector<Screen>& screensAtKeys() { return keyscript::screensAtKeys(); }

void snapshotAt(std::vector<uint64_t> msFromNow) {
  g_timedScreens.clear();
  g_watcher.moments.clear();
  // Read once, so that all moments are measured from the same instant.
  uint64_t now = pc::monotonicMicros();
  for (uint64_t ms : msFromNow) g_watcher.moments.push_back(now + ms * 1000);
}

const std::vector<Screen>& timedScreens() { return g_timedScreens; }

void watchRow(int row) {
  g_watchedRow = row;
  g_rowHistory.clear();
  // Puts the text already on the row into the history as its first entry.
  watchScreen();
}

const std::vector<std::string>& rowHistory() {
  // Catches a change made since the last key wait or delay.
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
      // The closing bar also opens the next stretch, so "║ A ║ B ║" yields both A and B.
      at = next;
    }
  }
  return out;
}

// Both sounds start with 5100 Hz, so the error sounds are taken off: three 5100 tones and one 5200
// tone mean two bad keys.
int badKeySounds() { return countTones(5100) - countTones(5200); }
int errorSounds() { return countTones(5200); }

uint64_t elapsedMs() { return (pc::monotonicMicros() - g_startUs) / 1000; }

void setUpUi() {
  pc::useVirtualClock(pc::DateTime{1994, 7, 4, 13, 7, 9, 0, 1});
  // Must follow the switch to the virtual clock, as elapsedMs() subtracts this from the same
  // clock.
  g_startUs = pc::monotonicMicros();
  pc::setVideoMode(3);
  pc::clearKeyBuffer();
  // Esc for a read that would block with the script used up, and now and then for a
  // wait that only polls, so a test cannot hang.
  keyscript::Options keys;
  keys.pastEnd = keyscript::PastEnd::kEscOnWait;
  keys.pollsPerEsc = 100000;
  keys.snapshots = true;
  keys.onPoll = watchScreen;
  keyscript::start(keys);
  pc::addDevice(&g_watcher);
  pc::installSpeaker();
  pc::setToneListener(recordTone);
  g_toneStarts.clear();
  g_watchedRow = 0;
  g_rowHistory.clear();
  g_timedScreens.clear();
  g_watcher.moments.clear();
  resetBell();
  resetTextState();
  setDirectVideo(true);
  setTextAttribute(0x07);
}

void tearDownUi() {
  // Closes windows a test left open, until closeWindow() reports none.
  while (closeWindow()) {
  }
  keyscript::stop();
  pc::removeDevice(&g_watcher);
  pc::setToneListener(nullptr);
  pc::clearKeyBuffer();
  flushKeyboard();  // drops a half-read extended key
  pc::useRealClock();
}

void paintPattern() {
  uint8_t* v = pc::videoMemory();
  // Letters repeat every 26 cells and attributes every 126, so equal attributes still come with
  // other letters: cell 0 is 'A' and cell 126 is 'W', both in attribute 1.
  for (int i = 0; i < 2000; ++i) {
    v[i * 2] = static_cast<uint8_t>('A' + i % 26);
    v[i * 2 + 1] = static_cast<uint8_t>(1 + i % 0x7E);
  }
}

}  // namespace uitest
