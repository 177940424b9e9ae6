/*
 * Looks up $TERM through curses' terminfo calls and turns the answers into ready-made strings in
 * the caller's caps, then registers the key strings with the key decoder. setupterm must succeed
 * before any lookup. A missing capability usually leaves the caller's string alone; those cleared
 * first end up empty instead.
 */
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these collide with ordinary words.
#undef bell
#undef lines
#undef columns

#include "host/terminal/keys.h"
#include "pc/video.h"

namespace host {
namespace {

// Swaps the red and blue bits between PC and ANSI colour order: PC blue 1 becomes ANSI 4, PC red 4
// becomes 1.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// tigetstr gives null for an absent string and -1 for a name that is not a string capability; both
// become nullptr here.
const char* cap(const char* name) {
  char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

void take(std::string& into, const char* name) {
  if (const char* s = cap(name)) into = s;
}

std::string param(const char* name, long value) {
  const char* s = cap(name);
  if (!s) return {};
  // tiparm may reuse its buffer on the next call, so the result is returned as a string of its
  // own.
  const char* out = tiparm(s, value);
  return out ? out : "";
}

}  // namespace

bool loadTerminfoCaps(TerminalCaps& c) {
  int status = 0;
  // With a status pointer, setupterm returns an error instead of ending the process; caps is still
  // untouched then.
  if (setupterm(nullptr, 1, &status) != OK) return false;
  if (const char* cup = cap("cup")) {
    for (int r = 0; r < pc::kTextRows; ++r)
      for (int col = 0; col < pc::kTextColumns; ++col)
        if (const char* s = tiparm(cup, r, col)) c.cursorAddress[r * pc::kTextColumns + col] = s;
  }
  take(c.reset, "sgr0");
  take(c.bold, "bold");
  take(c.reverse, "rev");
  c.blink.clear();
  take(c.blink, "blink");
  int colours = tigetnum("colors");
  if (cap("setaf") && colours >= 8) {
    for (int i = 0; i < 8; ++i) {
      c.foreground[i] = param("setaf", kAnsi[i]);
      // Bright colours need 16: foreground[9] asks setaf for 4 + 8 = 12.
      c.foreground[i + 8] = colours >= 16 ? param("setaf", kAnsi[i] + 8) : "";
      c.background[i] = param("setab", kAnsi[i]);
      c.background[i + 8] = colours >= 16 ? param("setab", kAnsi[i] + 8) : "";
    }
  } else if (colours < 8) {
    // An absent "colors" gives a negative number and so lands here too.
    for (std::string& s : c.foreground) s.clear();
    for (std::string& s : c.background) s.clear();
  }
  take(c.hideCursor, "civis");
  take(c.showCursor, "cnorm");
  if (cap("Ss")) {
    c.normalShape = param("Ss", 3);
    c.blockShape = param("Ss", 1);
    c.defaultShape.clear();
    take(c.defaultShape, "Se");
  } else {
    c.normalShape.clear();
    take(c.normalShape, "cnorm");
    // Without cvvis the block cursor looks like the normal one.
    c.blockShape = c.normalShape;
    take(c.blockShape, "cvvis");
    c.defaultShape.clear();
  }
  take(c.clearScreen, "clear");
  // A terminal without these simply has no alternate screen or keypad mode.
  for (std::string* s : {&c.enterScreen, &c.leaveScreen, &c.keypadOn, &c.keypadOff}) s->clear();
  take(c.enterScreen, "smcup");
  take(c.leaveScreen, "rmcup");
  take(c.keypadOn, "smkx");
  take(c.keypadOff, "rmkx");
  take(c.bell, "bel");

  static const char* const kFunction[12] = {"kf1", "kf2", "kf3", "kf4", "kf5", "kf6",
                                             "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
  for (int i = 0; i < 12; ++i)
    if (const char* s = cap(kFunction[i])) addKeySequence(s, functionKey(i + 1, 0));
  struct Named { const char* cap; NamedKey key; int mods; };
  static const Named kNamed[] = {
      {"kcuu1", NamedKey::Up, 0},   {"kcud1", NamedKey::Down, 0}, {"kcub1", NamedKey::Left, 0},
      {"kcuf1", NamedKey::Right, 0}, {"khome", NamedKey::Home, 0}, {"kend", NamedKey::End, 0},
      {"kpp", NamedKey::PgUp, 0},   {"knp", NamedKey::PgDn, 0},   {"kich1", NamedKey::Ins, 0},
      {"kdch1", NamedKey::Del, 0},  {"kcbt", NamedKey::Tab, kModShift}};
  for (const Named& n : kNamed)
    if (const char* s = cap(n.cap)) addKeySequence(s, namedKey(n.key, n.mods));
  return true;
}

}  // namespace host
