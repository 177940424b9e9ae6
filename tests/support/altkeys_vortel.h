// End-to-end runs of vortel in the headless terminal for the Alt-key command tests: a
// scratch program directory with a configuration and phone file, a key script, screen
// dumps read back, and a loopback TCP peer to call through the virtual modem.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/config_record.h"
#include "support/text_files.h"
#include "support/temp_dir.h"

namespace altkeys {

// Keys that get past the splash screen and wait until the modem has answered the
// initialisation string.
extern const char* const kStartKeys;
// Alt-X answered Yes (and, with a call up, "Hang Up Modem?" answered Yes).
extern const char* const kExitKeys;
// Types the dial command for a loopback peer and waits for the connection.
std::string dialKeys(int port);

// A screen dump: 25 rows of 80 cells, each cell's glyph as UTF-8, and their attributes.
struct Dump {
  std::vector<std::vector<std::string>> cells;  // cells[row - 1][col - 1]
  std::vector<std::vector<int>> attrs;
  bool valid() const { return cells.size() == 25 && attrs.size() == 25; }
  // count cells of row from col (1-based), as UTF-8.
  std::string text(int row, int col = 1, int count = 80) const;
  int attr(int col, int row) const { return attrs[row - 1][col - 1]; }
  std::string screen() const;   // all 25 rows, one per line
  // The column (1-based) where text starts on row, 0 when it is not there.
  int column(int row, const std::string& text) const;
  // The attribute of a message box's text (row 14), -1 when the message is not shown.
  int messageAttr(const std::string& text) const;
  // The attribute of its frame, beside the text's margin of two blanks.
  int messageFrameAttr(const std::string& text) const;
};

// Positions inside a window whose top-left corner is at (left, top) of a dump.
struct WindowView {
  const Dump& d;
  int left, top;
  std::string at(int col, int row, int count) const { return d.text(top + row - 1, left + col - 1, count); }
  int attr(int col, int row) const { return d.attr(left + col - 1, top + row - 1); }
};

class VortelHome {
 public:
  // Defaults with the dial screen not reopening after calls; edit() changes more.
  VortelHome();
  VortelHome(const VortelHome&) = delete;
  VortelHome& operator=(const VortelHome&) = delete;

  ConfigRecord& config() { return config_; }
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Writes VORTEL.CFG and a one-entry VORTEL.PHN, then runs vortel with the keys in this
  // directory (extra options before the program's own). The exit status; 124 on the
  // headless time-out, -1 when it had to be killed.
  int run(const std::string& keys, const std::vector<std::string>& options = {}, int timeoutSeconds = 40);
  // What the headless terminal said on standard error (an {until} that failed).
  const std::string& diagnostics() const { return diagnostics_; }
  // The next run gets `signal` once the key script has written {dump NAME}.
  void signalAfterDump(const std::string& name, int signal) {
    signalDump_ = name;
    signal_ = signal;
  }

  // The screen saved by {dump NAME}; "final" is the screen at exit.
  Dump dump(const std::string& name) const;

 private:
  testsupport::TempDir dir_{"vortel-altkeys"};
  std::string path_ = dir_.path();
  ConfigRecord config_;
  std::string diagnostics_;
  std::string signalDump_;
  int signal_ = 0;
};

using textfiles::readFile;
// n copies of a glyph (UTF-8), for frame and rule lines.
std::string repeated(const std::string& glyph, int n);

// The far end of a call: accepts one connection on 127.0.0.1, keeps what arrives and
// answers a trigger text with a reply once it has arrived.
class LoopbackPeer {
 public:
  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return port_; }
  // Before the call: when the data received so far first contains trigger, send reply.
  void answer(const std::string& trigger, const std::string& reply);
  // Before the call: when the data first contains trigger (after the replies), hand the
  // connection to `run` (for example a transfer program on it); the peer goes on
  // reading once it returns. What `run` reads is not kept; what follows the trigger is
  // left for `run`.
  void handOver(const std::string& trigger, std::function<void(int fd)> run);
  // Everything received, and the same with telnet commands (IAC ...) left out.
  std::string raw() const;
  std::string data() const;
  bool closedByCaller() const { return closed_; }

 private:
  void serve();
  int listenFd_ = -1;
  int port_ = 0;
  std::vector<std::pair<std::string, std::string>> answers_;
  std::vector<std::pair<std::string, std::function<void(int)>>> handOvers_;
  mutable std::mutex mutex_;
  std::string raw_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Telnet commands (IAC with its option byte, IAC BRK, IAC IAC as one 255) taken out,
// and CR NUL read as CR.
std::string withoutTelnet(const std::string& raw);

}  // namespace altkeys
