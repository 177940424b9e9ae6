// Screens of whole headless runs compared cell by cell (glyph and attribute) with
// fixtures that lay a box or window out as its drawing rules say. A fixture is an origin
// ("at COL ROW"), a legend of attribute letters ("legend X HH note") and one row per
// line, "|glyphs|attribute letters|"; "#" lines are comments. The expected screen is a
// screen below with the fixtures laid over it in order.
#pragma once
#include <string>
#include <vector>

namespace screenfixtures {

struct Cell {
  std::string glyph;  // UTF-8
  int attr = 0x07;
  bool operator==(const Cell&) const = default;
};
using Screen = std::vector<std::vector<Cell>>;  // [row - 1][col - 1], 25 x 80

Screen blankScreen(int attr);
// A {dump NAME} of a run: NAME and NAME.attrs. Fails the test when either is malformed.
Screen readDump(const std::string& path);
// Lays the fixture tests/data/FOLDER/NAME over the screen.
void overlay(Screen& screen, const std::string& folder, const std::string& name);
Screen overlaid(Screen base, const std::string& folder, const std::vector<std::string>& names);
// Every cell that differs, the first dozen of them, and the screen shown; empty when
// the screens agree.
std::string differences(const Screen& expected, const Screen& actual);
void expectScreen(const Screen& expected, const Screen& actual);

}  // namespace screenfixtures
