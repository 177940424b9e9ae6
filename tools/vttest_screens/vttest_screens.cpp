// Runs vttest's screens in tmux and through vortel headless and prints, screen by
// screen, how many cells differ.
//   vttest_screens [--type N] [--show] [--tmux-only] [MENU...]
// --type: vortel's terminal type (5); --show: the differing rows of each screen;
// --tmux-only: print tmux's screens (for writing the screen table). MENU: cursor,
// screen, charsets, ... (default all). Exit status 0 when every screen matched.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/screen_compare.h"
#include "support/vttest_screens.h"

// Each chosen menu runs first in tmux, whose screens are the reference, and then in vortel with
// the same steps; screen i of either run belongs to step i. An argument that is not understood
// ends the program with status 2 before anything is run.
int main(int argc, char** argv) {
  int type = 5;
  bool show = false, tmuxOnly = false;
  std::vector<const vttest::Menu*> chosen;
  for (int i = 1; i < argc; ++i) {
    // The option needs a value after it: as the last argument, --type falls through to the menu
    // lookup and from there, unless a menu has that name, to the usage text.
    if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc) {
      type = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--show") == 0) {
      show = true;
    } else if (std::strcmp(argv[i], "--tmux-only") == 0) {
      tmuxOnly = true;
    } else if (const vttest::Menu* m = vttest::findMenu(argv[i])) {
      chosen.push_back(m);
    } else {
      std::fprintf(stderr, "usage: vttest_screens [--type N] [--show] [--tmux-only] [MENU...]\nmenus:");
      for (const vttest::Menu& m : vttest::menus()) std::fprintf(stderr, " %s", m.name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  // The vector holds addresses, not copies, so the list that menus() returns must outlive the loop
  // below.
  if (chosen.empty())
    for (const vttest::Menu& m : vttest::menus()) chosen.push_back(&m);

  int matched = 0, total = 0;
  std::printf("%-45s %7s %11s %10s  %s\n", "screen", "glyphs", "look-alikes", "attributes", "result");
  for (const vttest::Menu* menu : chosen) {
    screencompare::Run reference = screencompare::runInTmux(vttest::program(), menu->steps);
    if (tmuxOnly) {
      for (size_t i = 0; i < reference.screens.size(); ++i)
        std::printf("=== %s\n%s", menu->steps[i].name.c_str(), reference.screens[i].text().c_str());
      if (!reference.ok) std::printf("tmux: %s\n", reference.error.c_str());
      continue;
    }
    screencompare::Run got = screencompare::runInVortel(vttest::program(), type, menu->steps);
    for (size_t i = 0; i < menu->steps.size(); ++i) {
      // Counted before the test for missing screens, so a screen that either program failed to
      // reach makes the exit status 1.
      ++total;
      const char* name = menu->steps[i].name.c_str();
      // When both runs stopped short of this step, tmux is the one named.
      if (i >= reference.screens.size() || i >= got.screens.size()) {
        std::printf("%-45s %7s %11s %10s  not reached (%s)\n", name, "", "", "",
                    i >= reference.screens.size() ? "tmux" : "vortel");
        continue;
      }
      screencompare::Comparison c = screencompare::compare(reference.screens[i], got.screens[i]);
      // Look-alike cells are printed in their own column but do not spoil a match.
      bool same = c.count(screencompare::CellDiff::Glyph) == 0 && c.count(screencompare::CellDiff::Attribute) == 0;
      matched += same ? 1 : 0;
      std::printf("%-45s %7zu %11zu %10zu  %s\n", name, c.count(screencompare::CellDiff::Glyph),
                  c.count(screencompare::CellDiff::LookAlike), c.count(screencompare::CellDiff::Attribute),
                  same ? "match" : "DIFFER");
      // Tests the differences rather than the result, so a matching screen with look-alikes is
      // described too.
      if (show && !c.diffs.empty()) std::printf("%s", c.describe(reference.screens[i], got.screens[i]).c_str());
    }
    if (!reference.ok) std::printf("  tmux: %s\n", reference.error.c_str());
    if (!got.ok) std::printf("  vortel: %s\n", got.error.c_str());
  }
  if (!tmuxOnly) std::printf("%d of %d screens match\n", matched, total);
  // With --tmux-only nothing is counted, and 0 of 0 also gives status 0.
  return matched == total ? 0 : 1;
}
