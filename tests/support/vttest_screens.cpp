/*
 * Holds the vttest walk-through as data: a list of menus, each a list of steps with a name, the
 * keys to send and a text to wait for. build() writes out the screens of each menu, and menu()
 * adds what they share: the wait for the main menu, the opening choice, the default key and the
 * way back. A step's keys leave the screen before it, and its text belongs to the screen they lead
 * to. The list is built on first use and then shared.
 */
#include "support/vttest_screens.h"

namespace vttest {
namespace {

// The range is part of the text, which tells this menu from the reports menu with its (0 - 7).
constexpr char kMainMenu[] = "Enter choice number (0 - 12)";

using screencompare::Step;

// From the main menu into menu `choice`, screen by screen, and back.
Menu menu(const std::string& name, const std::string& choice, std::vector<Step> screens,
          const std::string& back = "{Enter}") {
  // The first step sends no keys; it only waits until vttest has drawn its main menu.
  Menu m{name, {{name + ": main menu", "", kMainMenu}}};
  // The choice goes in front of the first screen's own keys, so screens must not be empty. This
  // has to come before the loop: done afterwards, the default {Enter} would follow the choice and
  // skip the first screen.
  screens.front().keys = choice + "{Enter}" + screens.front().keys;
  for (Step& s : screens) {
    s.name = name + ": " + s.name;
    // An empty key field means that Enter moves on from the screen before.
    if (s.keys.empty()) s.keys = "{Enter}";
    m.steps.push_back(s);
  }
  m.steps.push_back({name + ": back to the main menu", back, kMainMenu});
  return m;
}

std::vector<Menu> build() {
  std::vector<Menu> all;
  // The two border screens wait for the same text, as do the two autowrap screens, so only their
  // names tell which one a result belongs to.
  all.push_back(menu("cursor", "1",
                     {{"border, 80 columns", "", "The screen should be cleared"},
                      {"border, 132 columns", "", "The screen should be cleared"},
                      {"autowrap, 80 columns", "", "Test of autowrap"},
                      {"autowrap, 132 columns", "", "Test of autowrap"},
                      {"controls inside sequences", "", "Test of cursor-control characters inside ESC"},
                      {"leading zeros", "", "Test of leading zeros in ESC sequences"}}));
  all.push_back(menu("screen", "2",
                     {{"wrap around", "", "Test of WRAP AROUND mode setting"},
                      {"tab stops", "", "Test of TAB setting/resetting"},
                      {"132 columns, light", "", "This is 132 column mode, light background"},
                      {"80 columns, light", "", "This is 80 column mode, light background"},
                      {"132 columns, dark", "", "This is 132 column mode, dark background"},
                      {"80 columns, dark", "", "This is 80 column mode, dark background"},
                      {"soft scroll, region", "", "Soft scroll down region [12..13]"},
                      {"soft scroll, screen", "", "Soft scroll down region [1..24]"},
                      {"jump scroll, region", "", "Jump scroll down region [12..13]"},
                      {"jump scroll, screen", "", "Jump scroll down region [1..24]"},
                      {"origin mode, bottom", "", "This line should be the one above the bottom"},
                      {"origin mode, top", "", "This line should be at the top of the screen"},
                      {"rendition, dark", "", "Dark background. Push <RETURN>"},
                      {"rendition, light", "", "Light background. Push <RETURN>"},
                      {"save and restore cursor", "", "Test of the SAVE/RESTORE CURSOR feature"}}));
  // The smallest case, giving three steps: wait for the main menu, "3{Enter}" for the sets,
  // "{Enter}" to return.
  all.push_back(menu("charsets", "3", {{"installed sets", "", "These are the installed character sets"}}));
  // The reports read the terminal's answers; DECREQTPARM (7) is left out, as tmux does not
  // answer it and vttest then takes the next key as the report.
  constexpr char kReportsMenu[] = "Enter choice number (0 - 7)";
  // Each report is chosen from the submenu and returns to it, so the submenu appears as a step
  // between reports. The menu is left with 0 rather than a plain Enter, hence the explicit last
  // argument.
  all.push_back(menu("reports", "6",
                     {{"reports menu", "", kReportsMenu},
                      {"status and cursor position", "3{Enter}", "Test of Device Status Report 6"},
                      {"back to the reports menu", "{Enter}", kReportsMenu},
                      {"primary attributes", "4{Enter}", "Test of Device Attributes report"},
                      {"back to the reports menu", "{Enter}", kReportsMenu},
                      {"secondary attributes", "5{Enter}", "Testing Secondary Device Attributes"},
                      {"back to the reports menu", "{Enter}", kReportsMenu}},
                     "0{Enter}"));
  // The same seven screens are listed once per width, which makes 14 steps, or 16 with the two
  // that menu() adds.
  std::vector<Step> vt102;
  for (const char* width : {"80 columns", "132 columns"}) {
    const Step screens[] = {{"accordion", "", "Screen accordion test"},
                            {"insert and delete line", "", "Top line: A's, bottom line: X's"},
                            {"insert mode", "", "Test of 'Insert Mode'"},
                            {"delete character", "", "Test of 'Delete Character'"},
                            {"staggered by insert line", "", "The right column should be staggered"},
                            {"staggered by delete character", "", "The right column should be staggered"},
                            {"insert character", "", "ANSI 'Insert Character' function"}};
    for (Step s : screens) {
      // The width keeps the names distinct, as in "vt102: accordion, 80 columns".
      s.name += std::string(", ") + width;
      vt102.push_back(s);
    }
  }
  all.push_back(menu("vt102", "8", vt102));
  return all;
}

}  // namespace

screencompare::Program program() { return {"exec vttest", "xterm-16color", ""}; }

const std::vector<Menu>& menus() {
  // Built once and never changed, so the pointers findMenu() returns stay valid for as long as the
  // tests run.
  static const std::vector<Menu> all = build();
  return all;
}

const Menu* findMenu(const std::string& name) {
  for (const Menu& m : menus())
    if (m.name == name) return &m;
  // The name must match exactly; callers have to expect null for an unknown one.
  return nullptr;
}

}  // namespace vttest
