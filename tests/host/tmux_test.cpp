// The user's-terminal path end to end: vortel runs in a detached tmux session of its
// own (own socket), keys are sent to it and the pane is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/harness_home.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class TmuxTerminal : public testing::Test {
 protected:
  std::string socket = "vortel_test_" + std::to_string(getpid());
  testsupport::TempDir scratch{"tmux_term"};
  fs::path dir;

  // This test types letters past U+007F, so those are no meta characters here.
  virtual std::string vortelOptions() const { return "--no-meta8"; }

  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    dir = scratch.path();
    // TTY draws every byte that comes back as its own glyph, controls and Esc included.
    ConfigRecord config = harness::defaultConfigFor((dir / "home").string());
    config.defaultPhoneEntry.terminalType = 0;
    harness::prepareHome((dir / "home").string(), config);
    // After vortel ends, the pane shows its exit status and the terminal modes.
    std::string inner = "SHELL=/bin/sh PS1='PROMPT> ' '" VORTEL_BIN_DIR "/vortel' " + vortelOptions() +
                        " --home '" + dir.string() +
                        "/home' --com1 exec:cat; echo EXIT=$?; stty -a | tr ' ' '\\n' | "
                        "grep -x -e icanon -e -icanon; exec sleep 60";
    std::string command = tmux("new-session -d -s main -x 100 -y 30 \"" + inner + "\"");
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void TearDown() override {
    if (dir.empty()) return;
    std::system(tmux("kill-session -t main 2>/dev/null").c_str());
  }
  std::string tmux(const std::string& args) const { return "tmux -L " + socket + " -f /dev/null " + args; }
  void send(const std::string& args) { std::system(tmux("send-keys -t main " + args).c_str()); }
  std::string pane() { return output(tmux("capture-pane -p -t main")); }
  // Waits up to `ms` for text to appear in the pane (long enough for a sanitizer build
  // on a busy machine; a passing test does not wait for it).
  bool shows(const std::string& text, int ms = 15000) {
    for (int waited = 0;; waited += 50) {
      if (pane().find(text) != std::string::npos) return true;
      if (waited >= ms) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool gone(const std::string& text, int ms = 15000) {
    for (int i = 0; i < ms / 50; ++i) {
      if (pane().find(text) == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Past the splash screen, which throws away keys typed in its first second (a stray
  // "x" at the modem question is refused there), and "No" to sending the modem string.
  void startTerminal() {
    ASSERT_TRUE(shows("Press any key to continue")) << pane();
    const std::string question = "Send modem initialization string?";
    bool asked = false;
    for (int tries = 0; tries < 10 && !asked; ++tries) {
      send("x");
      asked = shows(question, 1000);
    }
    ASSERT_TRUE(asked) << pane();
    // The question empties the keyboard buffer once it is drawn, and the terminal loop's
    // start empties it again: "n" until it is answered, then "~" until the line echoes
    // one, so that what the test types next meets the running terminal loop.
    bool answered = false;
    for (int tries = 0; tries < 10 && !answered; ++tries) {
      send("n");
      answered = gone(question, 1500);
    }
    ASSERT_TRUE(answered) << pane();
    bool echoed = false;
    for (int tries = 0; tries < 10 && !echoed; ++tries) {
      send("-l '~'");
      echoed = shows("~", 1000);
    }
    ASSERT_TRUE(echoed) << pane();
  }
};

TEST_F(TmuxTerminal, KeysReachTheLineAndTheScreenShowsIt) {
  startTerminal();
  if (HasFatalFailure()) return;
  send("-l 'hello '");
  ASSERT_TRUE(shows("hello")) << pane();
  // Typed UTF-8 goes out as code page 437 and is drawn back as the same glyph.
  send("-l '\xe2\x94\x80\xc3\xa9'");
  EXPECT_TRUE(shows("hello \xe2\x94\x80\xc3\xa9")) << pane();
  // Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-P are characters, echoed back and drawn as the
  // pictures of codes 3, 19, 17 and 16; none of them stops or pauses the program.
  send("C-c C-s C-q C-p");
  EXPECT_TRUE(shows("\xe2\x99\xa5\xe2\x80\xbc\xe2\x97\x84\xe2\x96\xba")) << pane();
  // A lone Esc becomes the Esc key after its short wait (drawn as the arrow of 27); Up
  // is then the extended key Up, whose scan code 0x48 ("H") TTY sends.
  send("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Esc then Up at once is Alt-Up
  send("Up");
  send("-l '!'");
  EXPECT_TRUE(shows("\xe2\x96\xba\xe2\x86\x90H!")) << pane();

  // Too small a terminal gets a notice; the screen comes back when it is large again.
  std::system(tmux("resize-window -t main -x 60 -y 20").c_str());
  EXPECT_TRUE(shows("needs a terminal of at least 80 columns and 25 rows")) << pane();
  std::system(tmux("resize-window -t main -x 100 -y 30").c_str());
  EXPECT_TRUE(shows("hello \xe2\x94\x80")) << pane();

  // Alt-X (Esc x) asks first; after "Yes" to leaving and "No" to hanging up the line it
  // quits with status 0, says goodbye and leaves the terminal in normal mode.
  send("M-x");
  ASSERT_TRUE(shows("Exit from Vortel?")) << pane();
  send("y");
  ASSERT_TRUE(shows("Hang Up Modem?")) << pane();
  send("n");
  EXPECT_TRUE(shows("EXIT=0")) << pane();
  EXPECT_TRUE(shows("Thank you for using Vortel!")) << pane();
  EXPECT_TRUE(shows("\nicanon")) << pane();
}

// A terminal or multiplexer that does not pass Alt: the meta characters of 8-bit input
// in their UTF-8 form, and Ctrl-A as the command prefix.
class TmuxCommandKey : public TmuxTerminal {
 protected:
  std::string vortelOptions() const override { return "--command-key ^A"; }
};

TEST_F(TmuxCommandKey, CtrlAThenAKeyIsAltAndMetaCharactersAreAltToo) {
  startTerminal();
  if (HasFatalFailure()) return;
  // The terminal loop runs once what is typed comes back from the line.
  send("-l 'ready'");
  ASSERT_TRUE(shows("ready")) << pane();
  send("C-a x");
  ASSERT_TRUE(shows("Exit from Vortel?")) << pane();
  send("n");
  ASSERT_TRUE(gone("Exit from Vortel?")) << pane();
  // xterm's 8-bit input in a UTF-8 locale: Alt-X arrives as "\xc3\xb8".
  send("-l '\xc3\xb8'");
  ASSERT_TRUE(shows("Exit from Vortel?")) << pane();
  send("n");
  ASSERT_TRUE(gone("Exit from Vortel?")) << pane();
  // Ctrl-A twice is one Ctrl-A on the line: cat sends it back and TTY draws code 1.
  send("-l 'a'");
  send("C-a C-a");
  send("-l 'b'");
  EXPECT_TRUE(shows("a\xe2\x98\xba" "b")) << pane();
  // The help screen names the prefix on its last line.
  send("F1");
  ASSERT_TRUE(shows("Vortel Commands")) << pane();
  EXPECT_TRUE(shows("Command key ^A: ^A then a key = Alt-key, ^A twice = ^A")) << pane();
  send("Escape");
  ASSERT_TRUE(gone("Vortel Commands")) << pane();

  // Alt-O: the shell's prompt starts on a line of its own.
  send("C-a o");
  ASSERT_TRUE(shows("PROMPT>")) << pane();
  std::string screen = pane();
  EXPECT_NE(screen.find("Type EXIT to return to Vortel\nPROMPT>"), std::string::npos) << screen;
  send("-l exit");
  send("Enter");
  ASSERT_TRUE(gone("PROMPT>")) << pane();

  send("C-a x");
  ASSERT_TRUE(shows("Exit from Vortel?")) << pane();
  send("y");
  ASSERT_TRUE(shows("Hang Up Modem?")) << pane();
  send("n");
  EXPECT_TRUE(shows("EXIT=0")) << pane();
}

}  // namespace
