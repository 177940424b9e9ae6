/*
 * Starts the host side in a fixed order and takes it down again. startPlatform parses the options,
 * settles the program directory and drives, opens the lines, brings up the screen and then
 * installs signal handlers and the watchdog. A signal is merely recorded by its handler; the
 * watchdog, serviced as a device, turns it or a passed deadline into endRun. endRun exits the
 * process, and the exit handler reaches stopPlatform, which can also be called through the program
 * exit hook. The flags g_started, g_stopped and g_ending keep these paths from doing the work
 * twice.
 */
#include "host/platform.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "host/backends.h"
#include "host/lines/lines.h"
#include "host/options.h"
#include "host/terminal/headless.h"
#include "host/terminal/terminal.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/dos.h"
#include "pc/backend/machine.h"
#include "pc/backend/speaker.h"
#include "pc/program_exit.h"
#include "pc/backend/video.h"

namespace host {
namespace fs = std::filesystem;
namespace {

bool g_started = false, g_stopped = false, g_ending = false;
volatile sig_atomic_t g_signal = 0;
// Owns the lines. The COM ports are given plain pointers to them, so a port has to be removed
// before its line is destroyed.
std::unique_ptr<pc::Line> g_lines[8];
std::string g_programDir;                  // DOS form, ending in "\"
uint64_t g_deadlineUs = pc::kNoEvent;
unsigned g_bells = 0;

void ring() {
  ++g_bells;
  if (headlessActive()) countHeadlessBell();
  else ringTerminalBell();
}

void onSignal(int sig) {
  if (g_signal != 0 || g_ending) {
    // A second signal, or one while the run is already ending: leave at once.
    emergencyRestoreTerminal();
    // _exit skips exit handlers and destructors, which must not run inside a signal handler. The
    // status follows the shell's custom: SIGTERM (15) gives 143.
    _exit(128 + sig);
  }
  g_signal = sig;  // acted on at the next interrupt window (poll(2) returns EINTR)
}

class Watchdog : public pc::Device {
 public:
  void service(uint64_t now) override {
    // endRun sets g_ending before it exits, so servicing during the shutdown cannot start a second
    // exit.
    if (g_ending) return;
    // endRun does not return, so a recorded signal takes precedence over a time-out that is due as
    // well.
    if (g_signal != 0) endRun(128 + g_signal);
    if (now >= g_deadlineUs) {
      std::fprintf(stderr, "vortel: --timeout of %g seconds reached\n", options().timeoutSeconds);
      endRun(124);
    }
  }
  uint64_t nextEventUs() const override { return g_deadlineUs; }
};
Watchdog g_watchdog;

void atExit() { stopPlatform(); }

// Turns a host directory into DOS form using the drive with the longest root that contains it.
// With C: at /home/u, the directory /home/u/vortel leaves "/vortel" and becomes C:\vortel\. When
// no drive contains it, the result is the whole path with backslashes and no letter.
std::string dosForm(const fs::path& dir, const std::vector<std::pair<char, fs::path>>& drives) {
  std::string host = dir.string();
  char bestLetter = 0;
  size_t bestLength = 0;
  for (const auto& [letter, root] : drives) {
    std::string r = root.string();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    // The character after the root must be a slash, otherwise /home/u would also claim
    // /home/user2.
    bool inside = host == r || (host.compare(0, r.size(), r) == 0 &&
                                (r == "/" || host[r.size()] == '/'));
    if (inside && (bestLetter == 0 || r.size() > bestLength)) {
      bestLetter = letter;
      bestLength = r.size();
    }
  }
  std::string rest = bestLetter ? host.substr(bestLength) : host;
  for (char& c : rest)
    if (c == '/') c = '\\';
  if (rest.empty() || rest.back() != '\\') rest += '\\';
  if (!bestLetter) return rest;
  // Needed for a drive mapped to "/": removing that one character from "/srv/x" leaves "srv/x"
  // without its leading separator.
  if (rest.front() != '\\') rest.insert(rest.begin(), '\\');
  return std::string(1, bestLetter) + ":" + rest;
}

bool fail(int& exitCode, const std::string& message) {
  std::fprintf(stderr, "vortel: %s\n", message.c_str());
  exitCode = 1;
  return false;
}

}  // namespace

bool startPlatform(int& argc, char** argv, int& exitCode) {
  exitCode = 0;
  installBackends();
  pc::setProgramExitHook(stopPlatform);
  // Reports a recorded signal only; a time-out ends the run with g_signal still 0.
  pc::setRunEndedQuery([] { return endingSignal() != 0; });
  // A far end that goes away is a closed line, not a reason to end the program.
  signal(SIGPIPE, SIG_IGN);
  bool exitNow = false;
  if (!parseOptions(argc, argv, exitNow)) {
    exitCode = 2;
    return false;
  }
  if (exitNow) return false;
  const Options& o = options();

  // Program directory: --home, $VORTEL_HOME, or ~/vortel, created when missing.
  const char* userHome = std::getenv("HOME");
  fs::path homeDir = userHome && *userHome ? fs::path(userHome) : fs::path("/");
  fs::path programDir = !o.home.empty() ? fs::path(o.home)
                        : std::getenv("VORTEL_HOME") && *std::getenv("VORTEL_HOME")
                            ? fs::path(std::getenv("VORTEL_HOME"))
                            : homeDir / "vortel";
  std::error_code ec;
  fs::create_directories(programDir, ec);
  if (!fs::is_directory(programDir, ec))
    return fail(exitCode, "the program directory " + programDir.string() + " cannot be created");
  // Drive roots are made canonical too, so dosForm can compare them as text; a symbolic link in
  // one of them would otherwise hide that the directory lies inside.
  if (fs::path real = fs::canonical(programDir, ec); !ec) programDir = real;

  // Drives: C: is the user's home unless --drive says otherwise.
  std::vector<std::pair<char, fs::path>> drives;
  fs::path realHome = fs::weakly_canonical(homeDir, ec);
  drives.emplace_back('C', ec ? homeDir : realHome);
  for (const auto& [letter, dir] : o.drives) {
    // The drives are checked in command-line order, and a later entry for the same letter, C:
    // included, replaces the earlier root.
    if (!fs::is_directory(dir, ec))
      return fail(exitCode, std::string("--drive ") + letter + "=" + dir + ": not a directory");
    fs::path root = fs::canonical(dir, ec);
    if (ec) root = dir;
    bool replaced = false;
    for (auto& d : drives)
      if (d.first == letter) d.second = root, replaced = true;
    if (!replaced) drives.emplace_back(letter, root);
  }
  for (const auto& [letter, root] : drives) pc::dos::mapDrive(letter, root.string());
  g_programDir = dosForm(programDir, drives);

  // The lines behind the COM ports.
  LineSettings lineSettings;
  lineSettings.dialTablePath = (programDir / "DIALTAB.TXT").string();
  for (int i = 0; i < 8; ++i) {
    std::string error;
    g_lines[i] = makeLine(o.com[i], error, lineSettings);
    // A null line without a message is no error; that port is simply not installed.
    if (!g_lines[i] && !error.empty()) {
      for (auto& line : g_lines) line.reset();
      return fail(exitCode, "--com" + std::to_string(i + 1) + " " + o.com[i] + ": " + error);
    }
    if (!g_lines[i]) continue;
    pc::installComPort(i, g_lines[i].get());
    if (*g_lines[i]->describe())
      std::fprintf(stderr, "COM%d: %s\n", i + 1, g_lines[i]->describe());
  }

  pc::installSpeaker();
  pc::setSoundStartListener(ring);  // one bell per sound, not per tone of it
  pc::setBellHandler(ring);

  std::string error;
  bool screenUp = o.headless ? startHeadless(o, error) : startTerminal(o, error);
  if (!screenUp) {
    // The ports let go of their line pointers before the lines are destroyed. The exit handler is
    // not registered yet, so this path has to clean up by itself.
    pc::removeAllComPorts();
    for (auto& line : g_lines) line.reset();
    return fail(exitCode, error);
  }
  if (!o.headless) pc::dos::setCommandHooks(suspendTerminal, resumeTerminal);

  // Zeroed flags leave out SA_RESTART, so a signal interrupts a blocking wait and the watchdog
  // gets its turn.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);

  if (o.timeoutSeconds > 0)
    g_deadlineUs = pc::monotonicMicros() + static_cast<uint64_t>(o.timeoutSeconds * 1e6);
  pc::addDevice(&g_watchdog);
  g_started = true;
  // Exit handlers run in reverse order of registration, so those the program registers after this
  // point run before the platform is stopped.
  std::atexit(atExit);
  return true;
}

void stopPlatform() {
  if (!g_started || g_stopped) return;
  g_stopped = true;
  // From here the watchdog and the key script do nothing, and a further signal leaves the process
  // at once.
  g_ending = true;
  pc::removeDevice(&g_watchdog);
  if (headlessActive()) stopHeadless();
  stopTerminal();
  pc::dos::setCommandHooks(nullptr, nullptr);
  pc::setSoundStartListener(nullptr);
  pc::setBellHandler(nullptr);
  pc::removeAllComPorts();
  for (auto& line : g_lines) line.reset();
}

const char* dosProgramPath(const char* exeName) {
  static std::string path;
  // The buffer is shared by all calls, so a returned pointer holds good until the next call.
  path = g_programDir + (exeName && *exeName ? exeName : "VORTEL.EXE");
  return path.c_str();
}

void endRun(int status) {
  g_ending = true;
  // Saves the screen before exit handlers can change it; the later call from stopHeadless then
  // finds it already written.
  if (headlessActive()) writeFinalScreen();
  std::exit(status);
}

bool platformEnding() { return g_ending; }
int endingSignal() { return g_signal; }
unsigned bellCount() { return g_bells; }

}  // namespace host
