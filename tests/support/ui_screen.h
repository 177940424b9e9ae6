// Fixture for the toolkit tests: a fresh colour screen, the virtual clock, a key script
// offered one key at a time when the program looks for one, and screen snapshots taken
// when a key is offered or at chosen moments of a delay.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace uitest {

struct Screen {
  uint8_t cells[4000];
  int cursorCol = 0, cursorRow = 0;   // absolute, 1-based
  uint8_t cursorStart = 0;            // first scan line of the cursor shape (0x20 hidden)
  char ch(int col, int row) const { return static_cast<char>(cells[((row - 1) * 80 + col - 1) * 2]); }
  uint8_t attr(int col, int row) const { return cells[((row - 1) * 80 + col - 1) * 2 + 1]; }
  // count cells of row from col, as UTF-8 (box drawing and shades as their glyphs).
  std::string text(int row, int col = 1, int count = 80) const;
  // The same cells' attributes, each as the legend letter it maps to ('?' if none).
  std::string attrs(int row, int col, int count, const std::map<uint8_t, char>& legend) const;
  bool operator==(const Screen& other) const;
};

Screen snapshot();

// Key script through the one driver (support/key_script.h); a read that would block
// with the script used up, and a long poll, get Esc.
void setKeys(const std::string& script);
// Off: keys come only from what a test pushes itself (no Esc after the script).
void setKeySourceActive(bool on);
bool keysUsed();                 // every scripted key was read
int keysRequestedPastEnd();      // polls after the script ran out (Esc is then offered)
// The screen at the moment each key was offered, in order.
const std::vector<Screen>& screensAtKeys();

// Screens taken during delays, as soon as virtual time reaches each moment (ms from now).
void snapshotAt(std::vector<uint64_t> msFromNow);
const std::vector<Screen>& timedScreens();

// Every distinct text (trimmed) that screen row `row` showed during delays and key
// waits since this call: what a user watching that row would have seen.
void watchRow(int row);
const std::vector<std::string>& rowHistory();
// What message boxes on the watched row said: each non-blank stretch of its history
// between frame bars, trimmed, in order.
std::vector<std::string> messages();

// Sounds started since the fixture began: every tone sequence opens with 5100 Hz for the
// error and bad-key sounds; only the error sound has a 5200 Hz step.
int badKeySounds();
int errorSounds();

uint64_t elapsedMs();            // virtual time since the fixture started

// The fixture's set-up and tear-down, for fixtures that combine it with another.
void setUpUi();
void tearDownUi();

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { setUpUi(); }
  void TearDown() override { tearDownUi(); }
};

// Fills the bare screen with a pattern so that restoring it can be checked.
void paintPattern();

}  // namespace uitest
