// A program run twice, in tmux (the reference terminal) and through vortel headless on an
// exec: line, with the same keys; the screens after each step compared cell by cell.
//
// Both runs start the program from one wrapper script inside a pseudo-terminal of 80 x 25
// with the same TERM: in tmux it is the pane's, for vortel `script` makes one between the
// exec: line and the program. vortel's screen holds code page 437 glyphs, tmux's Unicode
// characters; a tmux character is compared as the glyph it has in code page 437, or as
// the replacement glyph where it has none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace screencompare {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// One moment of a run: keys typed (key-script syntax: text and {Enter} {Esc} {Up} {PgUp}
// {Ctrl-B} ...), then the screen is taken once `until` (when given) is on it and it
// has stayed still for a while.
struct Step {
  std::string name;
  std::string keys;
  std::string until;
};

struct Program {
  std::string command;        // a shell command line
  std::string term = "xterm-16color";  // TERM the program sees
  std::string directory;      // where it runs ("" = the run's scratch directory)
};

// kRows rows of kColumns Unicode characters, and their PC attributes (-1: not known).
struct Screen {
  std::vector<std::u32string> rows;
  std::vector<std::vector<int>> attrs;
  std::string text() const;  // UTF-8, one line per row
};

// Screens as the two terminals give them: a tmux capture-pane -p -e text (its line
// drawing as the DEC special graphics, its renditions as PC attributes); a --screen
// dump with its attributes file.
Screen fromTmux(const std::string& capture);
Screen fromVortel(const std::string& dump, const std::string& attributes);

struct Run {
  bool ok = false;
  std::string error;            // what went wrong, with the screen at that moment
  std::vector<Screen> screens;  // one per step taken
};

// The program in a detached tmux session on a socket of its own, killed on every path.
Run runInTmux(const Program& program, const std::vector<Step>& steps);
// The program through vortel headless, COM1 on it with the given terminal type.
Run runInVortel(const Program& program, int terminalType, const std::vector<Step>& steps);

struct CellDiff {
  int row, column;  // from 0
  enum Kind { Glyph, LookAlike, Attribute } kind;
  // LookAlike: the reference's character has no code page 437 glyph (expected is the
  // replacement glyph) and vortel shows something else.
  char32_t expected, got;  // glyphs, or attributes for Attribute
};

struct Comparison {
  std::vector<CellDiff> diffs;
  size_t count(CellDiff::Kind kind) const;
  // The differing rows, tmux above vortel, a marker line under each (^ glyph, ~ look-alike,
  // a attribute), attribute rows in hex.
  std::string describe(const Screen& reference, const Screen& vortel) const;
};

Comparison compare(const Screen& reference, const Screen& vortel);

// Both runs and their comparison, step by step. A step without `until` waits in vortel for
// a row of tmux's screen for it that was not on tmux's screen before.
struct Outcome {
  Run reference, vortel;
  std::vector<Comparison> steps;  // as far as both runs went
  // A report of every step that differs, or of the run that failed; "" when all match.
  std::string report(const std::vector<Step>& steps) const;
};
Outcome compareRuns(const Program& program, int terminalType, const std::vector<Step>& steps);

// Key-script keys as tmux send-keys commands for the pane "main" (shell-quoted, joined
// by \;); false for a key that has no tmux name.
bool tmuxKeys(const std::string& keys, std::string& args, std::string& error);

}  // namespace screencompare
