// Arbitrary remote bytes through terminal type 5 in runs, with the user's keys, Alt-C and
// the program's own echo mixed in between the runs. The input is played twice: through
// the run entry, with the runs ending where the input says, and a byte at a time; both
// must pass on the same bytes, and leave the same screen and cursor and send the host
// the same replies unless the input holds a character from U+0300 up (libvterm joins a
// combining mark to the glyph before it at the right margin only when both come in one
// write, so there the screens may rightly differ). After the runs the screen in video memory must be the one the emulation
// holds (drawing it again changes nothing), the cursor on the screen, and what went back
// to the host bounded by what came in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/checks.h"
#include "fuzz/host_backends.h"
#include "fuzz/terminal_rig.h"
#include "pc/video.h"
#include "terminal/remote_output.h"
#include "terminal/unix_host.h"
#include "ui/window.h"

namespace {

struct Outcome {
  uint8_t video[pc::kVideoBytes];
  int column = 0, row = 0;
  std::string passed, sent;
  bool marksPossible = false;  // a lead byte of a character from U+0300 up came
};

inline bool leadsFromU0300(uint8_t byte) { return byte >= 0xCC && byte <= 0xF4; }

std::string g_sent;

void startTerminal() {
  resetUnixHost();
  // The blank screen a new terminal starts from, in the default colours.
  uint8_t* video = pc::videoMemory();
  for (int i = 0; i < pc::kTextColumns * pc::kTextRows; ++i) {
    video[i * 2] = ' ';
    video[i * 2 + 1] = 0x07;
  }
  gotoXY(1, 1);
  g_sent.clear();
}

void requireCursorOnScreen() {
  fuzzcheck::require(cursorX() >= 1 && cursorX() <= pc::kTextColumns);
  fuzzcheck::require(cursorY() >= 1 && cursorY() <= pc::kTextRows);
}

// The input played once: host bytes are gathered into a run that ends at a byte 0xF8
// (the byte after it starts the next run), at a user's action, and at the end; with
// inRuns false every host byte goes on its own. A byte 0xF5..0xF7 followed by another
// stands for something the user does, so the host's bytes stay the input's bulk.
void play(const uint8_t* data, size_t size, bool inRuns, Outcome& outcome) {
  startTerminal();
  std::vector<uint8_t> run, passed;
  auto hand = [&] {
    passed.assign(run.size(), 0);
    if (inRuns) {
      if (!run.empty()) unixHostReceiveRun(run.data(), run.size(), passed.data());
    } else {
      for (size_t i = 0; i < run.size(); ++i) passed[i] = unixHostReceive(run[i]);
    }
    for (size_t i = 0; i < run.size(); ++i) {
      fuzzcheck::require(passed[i] == 0 || passed[i] == run[i]);
      if (passed[i] != 0) outcome.passed += static_cast<char>(passed[i]);
    }
    run.clear();
    requireCursorOnScreen();
  };
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (b >= 0xF5 && b <= 0xF8 && i + 1 < size) {
      hand();
      uint8_t arg = data[++i];
      if (b == 0xF5) unixHostKey(arg);
      else if (b == 0xF6) {
        unixHostShow(static_cast<char>(arg));
        outcome.marksPossible |= leadsFromU0300(arg);
      }
      else if (b == 0xF7) clearUnixHostScreen();
      else run.push_back(arg);
      outcome.marksPossible |= b == 0xF8 && leadsFromU0300(arg);
      requireCursorOnScreen();
    } else {
      run.push_back(b);
      outcome.marksPossible |= leadsFromU0300(b);
    }
  }
  hand();
  std::memcpy(outcome.video, pc::videoMemory(), sizeof outcome.video);
  outcome.column = cursorX();
  outcome.row = cursorY();
  outcome.sent = g_sent;
}

Outcome g_runs, g_bytes;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzterminal::startTextScreen();
  setRemoteSinks([](uint8_t byte) { g_sent += static_cast<char>(byte); }, [](const char* text) { g_sent += text; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_runs = Outcome{};
  g_bytes = Outcome{};
  play(data, size, false, g_bytes);
  play(data, size, true, g_runs);
  fuzzcheck::require(g_runs.passed == g_bytes.passed);
  if (!g_runs.marksPossible) {
    fuzzcheck::require(std::memcmp(g_runs.video, g_bytes.video, sizeof g_runs.video) == 0);
    fuzzcheck::require(g_runs.column == g_bytes.column && g_runs.row == g_bytes.row);
    fuzzcheck::require(g_runs.sent == g_bytes.sent);
  }
  // Replies are short answers to queries; a key sends at most a few bytes.
  fuzzcheck::require(g_runs.sent.size() <= 32 * (size + 1));
  redrawUnixHostScreen();
  fuzzcheck::require(std::memcmp(g_runs.video, pc::videoMemory(), sizeof g_runs.video) == 0);
  return 0;
}
