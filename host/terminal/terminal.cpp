/*
 * Connects the program's keyboard and screen to a Unix terminal. startTerminal switches the
 * terminal to raw mode and registers a key source, a key wait hook and a device; from then on
 * readInput collects bytes in g.pending, decodeInput turns them into keys for the keyboard buffer,
 * and render sends screen changes. suspendTerminal and resumeTerminal give the terminal back for a
 * while, and stopTerminal undoes the start. All of them share g, whose active and suspended flags
 * turn the callbacks into no-ops.
 */
#include "host/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "host/terminal/glyphs.h"
#include "host/terminal/keys.h"
#include "host/options.h"
#include "host/poller.h"
#include "host/terminal/screen_renderer.h"
#include "host/terminal/terminfo.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/keyboard.h"
#include "pc/video.h"

namespace host {
namespace {

constexpr size_t kPendingMax = 4096;         // typed bytes not yet taken by the program
constexpr uint64_t kEscTimeoutUs = 50000;    // a lone Esc is the Esc key after this
constexpr uint64_t kRenderIntervalUs = 10000;
constexpr uint64_t kInputIntervalUs = 10000;  // look without a wake-up from the poller

struct State {
  bool active = false, suspended = false, tooSmall = false, watched = false;
  int width = 0, height = 0;
  // saved holds the settings found at the start, put back on stop, suspend and emergency; raw is
  // kept for resuming.
  termios saved{}, raw{};
  TerminalCaps caps;
  std::unique_ptr<ScreenRenderer> renderer;
  std::string pending;
  uint64_t lastInputUs = 0, nextRenderUs = 0, nextInputUs = 0;
  uint32_t inputSeen = 0;  // pc::hostInputCount() when the terminal was last read
  uint8_t commandKey = 0;  // the command prefix (--command-key), 0 for none
  bool prefixArmed = false;
  std::string emergency;  // written by the signal path; built once at start
};
State g;
// The signal handler only sets this flag; measuring and drawing are not fit for a handler and are
// left to service.
volatile sig_atomic_t g_resized = 0;

void writeAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from where it stopped; with a full
    // terminal it waits up to 100 ms before each new try.
    ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone; the hang-up signal ends the run
    }
  }
}

// g.watched makes repeated calls harmless and keeps registering and unregistering in pairs.
void watch(bool on) {
  if (on == g.watched) return;
  if (on) watchDescriptor(STDIN_FILENO, true, false);
  else unwatchDescriptor(STDIN_FILENO);
  g.watched = on;
}

void render() {
  // While the window is too small, the message from checkSize stays on it.
  if (!g.active || g.suspended || g.tooSmall) return;
  int row, column;
  uint8_t start, end;
  pc::getCursorPosition(row, column);
  pc::getCursorShape(start, end);
  std::string out;
  if (g.renderer->render(pc::videoMemory(), pc::videoMode(), row, column, start, end, out)) writeAll(out);
}

bool screenChanged() {
  int row, column;
  uint8_t start, end;
  pc::getCursorPosition(row, column);
  pc::getCursorShape(start, end);
  return g.renderer->changed(pc::videoMemory(), pc::videoMode(), row, column, start, end);
}

void checkSize() {
  winsize ws{};
  // Assumed when the size cannot be read or is reported as 0; it counts as large enough.
  int width = 80, height = 25;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    width = ws.ws_col;
    height = ws.ws_row;
  }
  bool small = width < pc::kTextColumns || height < pc::kTextRows;
  // The message is written again only when the size changes, as its numbers are then out of date.
  if (small && (!g.tooSmall || width != g.width || height != g.height)) {
    std::string out = g.caps.reset + g.caps.hideCursor + g.caps.clearScreen;
    out += "Vortel needs a terminal of at least 80 columns and 25 rows.\r\n";
    out += "This one has " + std::to_string(width) + " columns and " + std::to_string(height) +
           " rows: please make it larger.\r\n";
    writeAll(out);
  }
  // A resize or the message has disturbed what the terminal shows, so the shadow copy no longer
  // holds and all is drawn again.
  if (!small && (g.tooSmall || width != g.width || height != g.height)) g.renderer->invalidate();
  g.tooSmall = small;
  g.width = width;
  g.height = height;
}

// Reads what the terminal has, when the poller saw input or a while has passed.
void readInput(uint64_t now) {
  uint32_t count = pc::hostInputCount();
  // Goes on at once when the poller has counted new input, otherwise at most every 10 ms, which
  // saves a system call on each look for a key.
  if (count == g.inputSeen && now < g.nextInputUs) return;
  g.inputSeen = count;
  g.nextInputUs = now + kInputIntervalUs;
  // Watching resumes only below half of the limit, so it does not flip on and off around a full
  // buffer.
  if (!g.watched && g.pending.size() < kPendingMax / 2) watch(true);
  if (g.pending.size() >= kPendingMax) {
    watch(false);  // the program is not reading keys; do not spin on a readable fd
    return;
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
  char buffer[kPendingMax];
  // Asks for no more than the room left, so g.pending never exceeds kPendingMax.
  ssize_t n = ::read(STDIN_FILENO, buffer, kPendingMax - g.pending.size());
  if (n > 0) {
    g.pending.append(buffer, static_cast<size_t>(n));
    // Each arrival restarts the Esc timeout.
    g.lastInputUs = now;
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // A closed terminal stays readable, so the watch ends before the hang-up is raised.
    watch(false);
    ::raise(SIGHUP);  // the terminal went away
  }
}

void decodeInput(uint64_t now) {
  while (!g.pending.empty()) {
    bool final = now - g.lastInputUs >= kEscTimeoutUs;
    Decoded d = decodeKey(g.pending.data(), g.pending.size(), final);
    // The bytes stay in g.pending and are tried again with more input or after the timeout.
    if (d.kind == Decode::NeedMore) break;
    if (d.kind == Decode::Key) {
      // Works on a copy: when pushKey refuses the key, its bytes and g.prefixArmed both stay as
      // they were, and the next call decodes the same key with the same result.
      bool armed = g.prefixArmed;
      if (applyCommandPrefix(d.key, g.commandKey, armed)) {
        if (!pc::pushKey(d.key.scan, d.key.character)) break;
        pc::setShiftFlags(d.key.shift & (pc::kCtrl | pc::kAlt));
      }
      g.prefixArmed = armed;
    }
    // Also reached for skipped sequences and for a key taken by the prefix, which are dropped
    // without being pushed.
    g.pending.erase(0, d.length);
  }
}

void renderIfDue(uint64_t now) {
  if (now < g.nextRenderUs) return;
  g.nextRenderUs = now + kRenderIntervalUs;
  render();
}

void keySource() {
  if (!g.active || g.suspended) return;
  uint64_t now = pc::monotonicMicros();
  readInput(now);
  decodeInput(now);
  renderIfDue(now);
}

// Draws at once instead of waiting for nextRenderUs, and starts a new interval from here.
void keyWaitHook() {
  if (!g.active || g.suspended) return;
  render();
  g.nextRenderUs = pc::monotonicMicros() + kRenderIntervalUs;
}

class TerminalDevice : public pc::Device {
 public:
  void service(uint64_t now) override {
    if (!g.active || g.suspended) return;
    // Cleared before measuring, so a resize signal that arrives meanwhile is handled on the next
    // call.
    if (g_resized) {
      g_resized = 0;
      checkSize();
      render();
    }
    // Only collects the bytes; they are decoded when the key source runs.
    readInput(now);
    renderIfDue(now);
  }
  uint64_t nextEventUs() const override {
    if (!g.active || g.suspended) return pc::kNoEvent;
    uint64_t next = pc::kNoEvent;
    // Input starting with Esc may need the timeout to be settled, so a wake-up is asked for at
    // that moment.
    if (!g.pending.empty() && static_cast<uint8_t>(g.pending[0]) == 0x1B)
      next = g.lastInputUs + kEscTimeoutUs;
    // An unchanged screen asks for no wake-up; a changed one is drawn when the current interval
    // ends.
    if (!g.tooSmall && screenChanged()) next = std::min(next, g.nextRenderUs);
    return next;
  }
};
TerminalDevice g_device;

void onResize(int) { g_resized = 1; }

// Prints the final screen as plain text, down to the cursor row and without blank rows at either
// end. An empty screen leaves last at -1 and prints nothing.
void printFarewell() {
  int row, column;
  pc::getCursorPosition(row, column);
  const uint8_t* video = pc::videoMemory();
  // The cursor may stand below the last row, so the row is limited before it is used as an index.
  int last = std::min(row, pc::kTextRows - 1), first = 0;
  auto blank = [&](int r) {
    for (int c = 0; c < pc::kTextColumns; ++c)
      if (video[(r * pc::kTextColumns + c) * 2] != ' ' && video[(r * pc::kTextColumns + c) * 2] != 0) return false;
    return true;
  };
  while (last >= 0 && blank(last)) --last;
  while (first <= last && blank(first)) ++first;
  std::string out;
  for (int r = first; r <= last; ++r) {
    std::string line = rowText(video, r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  writeAll(out);
}

}  // namespace

bool startTerminal(const Options& options, std::string& error) {
  if (g.active) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal (--headless runs without one)";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &g.saved) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  g.raw = g.saved;
  // Every key reaches the program: no signals from Ctrl-C/Ctrl-Z/Ctrl-\, no flow control
  // from Ctrl-S/Ctrl-Q, no CR translation, no echo.
  g.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // Without output processing "\n" does not return to the first column, which is why checkSize
  // writes "\r\n".
  g.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  g.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  g.raw.c_cflag = (g.raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  // A read returns as soon as one byte is there, so a result of 0 means the terminal has gone, as
  // readInput takes it.
  g.raw.c_cc[VMIN] = 1;
  g.raw.c_cc[VTIME] = 0;
  g.caps = ansiCaps();
  loadTerminfoCaps(g.caps);
  // The renderer copies the caps, so they must be complete by now.
  g.renderer = std::make_unique<ScreenRenderer>(g.caps, options.iceColors);
  setMetaCharacters(options.metaCharacters);
  g.commandKey = options.commandKey;
  g.prefixArmed = false;
  pc::setCommandPrefixKey(options.commandKey);
  g.emergency = g.caps.reset + g.caps.defaultShape + g.caps.showCursor + g.caps.keypadOff +
                g.caps.leaveScreen;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  writeAll(g.caps.enterScreen + g.caps.keypadOn);
  struct sigaction sa {};
  sa.sa_handler = onResize;
  sigemptyset(&sa.sa_mask);
  // System calls interrupted by a resize are restarted where the system allows it, instead of
  // failing with EINTR.
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, nullptr);
  g.active = true;
  g.suspended = false;
  g.pending.clear();
  // Sets the size and tooSmall before the first callback can draw.
  checkSize();
  pc::setKeySource(keySource);
  pc::setKeyWaitHook(keyWaitHook);
  pc::addDevice(&g_device);
  watch(true);
  return true;
}

void stopTerminal() {
  if (!g.active) return;
  // Brings back raw mode and the program's screen, so that the steps below start from the same
  // state either way.
  if (g.suspended) resumeTerminal();
  render();
  // Sent before the settings change; TCSADRAIN then waits until the terminal has received them.
  writeAll(g.caps.reset + g.caps.defaultShape + g.caps.showCursor + g.caps.keypadOff +
           g.caps.leaveScreen);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g.saved);
  g.active = false;
  watch(false);
  pc::removeDevice(&g_device);
  pc::setKeySource(nullptr);
  pc::setKeyWaitHook(nullptr);
  signal(SIGWINCH, SIG_DFL);
  // Comes last: the alternate screen is left, so the text stays visible, and the saved settings
  // treat "\n" as before.
  printFarewell();
}

bool terminalActive() { return g.active; }

// Does not leave the alternate screen: whatever is written meanwhile starts at the program's
// cursor, on top of its screen.
void suspendTerminal() {
  if (!g.active || g.suspended) return;
  render();
  int row, column;
  pc::getCursorPosition(row, column);
  row = std::min(row, pc::kTextRows - 1);
  writeAll(g.caps.reset + g.caps.cursorAddress[row * pc::kTextColumns + column] +
           g.caps.defaultShape + g.caps.showCursor + g.caps.keypadOff);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g.saved);
  // With the watch off and suspended set, nothing here reads keys until resumeTerminal.
  watch(false);
  g.suspended = true;
}

void resumeTerminal() {
  if (!g.active || !g.suspended) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  writeAll(g.caps.keypadOn);
  g.suspended = false;
  // Others may have written to the screen, so it is drawn in full. The size is checked too, since
  // service ignores resizes while suspended.
  g.renderer->invalidate();
  checkSize();
  watch(true);
  render();
}

void ringTerminalBell() {
  if (g.active && !g.suspended) writeAll(g.caps.bell);
}

// Meant for the signal path, so it uses only write and tcsetattr, which a signal handler may call,
// and a string built beforehand. TCSANOW does not wait for output to drain.
void emergencyRestoreTerminal() {
  if (!g.active) return;
  [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, g.emergency.data(), g.emergency.size());
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
}

}  // namespace host
