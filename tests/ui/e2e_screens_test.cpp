// Whole runs of vortel in the headless terminal: boxes, a Yes/No question and pick lists
// as the user sees them, compared cell by cell (glyph and attribute) with fixtures in
// tests/data/e2eui/ that lay each box out as its drawing rules say. A fixture is an origin
// ("at COL ROW"), a legend of attribute letters ("legend X HH note") and one row per line,
// "|glyphs|attribute letters|"; the expected screen is the screen below the box with the
// fixtures laid over it in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness_home.h"
#include "support/text_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Cell {
  std::string glyph;  // UTF-8
  int attr = 0x07;
  bool operator==(const Cell&) const = default;
};
using Screen = std::vector<std::vector<Cell>>;  // [row - 1][col - 1], 25 x 80

Screen blankScreen(int attr) { return Screen(25, std::vector<Cell>(80, Cell{" ", attr})); }

// A {dump NAME} of the run: NAME and NAME.attrs. Fails the test when either is malformed.
Screen readDump(const fs::path& path) {
  Screen screen = blankScreen(0);
  std::vector<std::string> text = textfiles::lines(textfiles::readFile(path.string()));
  std::vector<std::string> attrs = textfiles::lines(textfiles::readFile(path.string() + ".attrs"));
  EXPECT_EQ(text.size(), 25u) << path;
  EXPECT_EQ(attrs.size(), 25u) << path;
  for (size_t r = 0; r < 25 && r < text.size() && r < attrs.size(); ++r) {
    std::vector<std::string> row = textfiles::glyphs(text[r]);
    std::vector<int> cells = textfiles::attributes(attrs[r]);
    EXPECT_EQ(row.size(), 80u) << path << " row " << r + 1;
    EXPECT_EQ(attrs[r].size(), 160u) << path << ".attrs row " << r + 1;
    for (size_t c = 0; c < 80 && c < row.size() && c < cells.size(); ++c) screen[r][c] = Cell{row[c], cells[c]};
  }
  return screen;
}

// Lays the fixture tests/data/e2eui/NAME over the screen.
void overlay(Screen& screen, const std::string& name) {
  const fs::path path = fs::path(VORTEL_TEST_DATA) / "e2eui" / name;
  std::vector<std::string> lines = textfiles::lines(textfiles::readFile(path.string()));
  ASSERT_FALSE(lines.empty()) << "missing fixture " << path;
  int col = 0, row = 0;
  std::map<char, int> legend;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "at") {
      words >> col >> row;
    } else if (word == "legend") {
      std::string letter, hex;
      words >> letter >> hex;
      legend[letter[0]] = std::stoi(hex, nullptr, 16);
    } else {
      // "|glyphs|letters|": the letters hold no "|", so the last two bars split the row.
      size_t end = line.rfind('|'), middle = line.rfind('|', end - 1);
      ASSERT_TRUE(line[0] == '|' && end != std::string::npos && middle > 0 && middle < end) << name << ": " << line;
      std::vector<std::string> cells = textfiles::glyphs(line.substr(1, middle - 1));
      std::string letters = line.substr(middle + 1, end - middle - 1);
      ASSERT_EQ(cells.size(), letters.size()) << name << ": " << line;
      ASSERT_TRUE(row >= 1 && row <= 25 && col >= 1 && col + static_cast<int>(cells.size()) - 1 <= 80) << name;
      for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_TRUE(legend.count(letters[i])) << name << ": no legend for " << letters[i];
        screen[row - 1][col - 1 + i] = Cell{cells[i], legend[letters[i]]};
      }
      ++row;
    }
  }
}

Screen overlaid(Screen base, const std::vector<std::string>& fixtures) {
  for (const std::string& name : fixtures) overlay(base, name);
  return base;
}

std::string screenText(const Screen& screen) {
  std::string out;
  for (const auto& row : screen) {
    for (const Cell& cell : row) out += cell.glyph;
    out += "\n";
  }
  return out;
}

// Every cell that differs, as "(col,row) glyph/attr", the first dozen of them; empty when
// the screens agree. The whole screen follows for reading.
std::string differences(const Screen& expected, const Screen& actual) {
  std::ostringstream out;
  int count = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const Cell &e = expected[r][c], &a = actual[r][c];
      if (e == a) continue;
      if (++count <= 12) {
        char attrs[32];
        std::snprintf(attrs, sizeof attrs, "%02X, shown %02X", e.attr, a.attr);
        out << "(" << c + 1 << "," << r + 1 << ") expected '" << e.glyph << "' " << attrs << " '" << a.glyph
            << "'\n";
      }
    }
  if (count == 0) return "";
  out << count << " cells differ; the screen shown:\n" << screenText(actual);
  return out.str();
}

void expectScreen(const Screen& expected, const Screen& actual) {
  const std::string found = differences(expected, actual);
  EXPECT_TRUE(found.empty()) << found;
}

// A scratch directory with a program directory "home" in it; vortel runs there.
class HeadlessScreens : public testing::Test {
 protected:
  testsupport::TempDir scratch{"e2eui"};
  fs::path dir = scratch.path();
  void SetUp() override { fs::create_directories(dir / "home"); }

  // The exit status; the {dump NAME} files land in dir.
  int run(const std::string& keys, const std::string& com1 = "") {
    return harness::runHeadless(dir.string(), keys,
                                std::string("--home home") + (com1.empty() ? "" : " --com1 '" + com1 + "'") +
                                    " --screen final --attrs final.attrs --timeout 40");
  }
  Screen dump(const std::string& name) { return readDump(dir / name); }
  std::string diagnostics() { return textfiles::readFile((dir / "stderr.txt").string()); }
};

// On the echoing line, coloured text typed as ANSI sequences and echoed back, lying
// under the boxes that follow, so that restoring it checks attributes as well as text.
const char kColouredTerminal[] =
    "{wait 200}{Esc}[1;33;44mYellow on blue{Esc}[0m plain"
    "{Esc}[12;20H{Esc}[31;42mRED ON GREEN ACROSS THE MIDDLE OF THE SCREEN{Esc}[0m"
    "{Esc}[15;5H{Esc}[1;37;45mWHITE ON MAGENTA RUNNING RIGHT UNDER THE QUESTION BOX AND ON{Esc}[0m"
    "{Esc}[16;30H{Esc}[36m........cyan dots.......{Esc}[0m"
    "{Esc}[19;1H{Esc}[30;47mBLACK ON GRAY END{Esc}[0m{until GRAY END}{wait 200}";

TEST_F(HeadlessScreens, FirstStartShowsTheMissingConfigurationBoxes) {
  // An empty program directory: the configuration is missing, and its two boxes come up
  // over the blank screen the splash leaves behind.
  const std::string keys = std::string("{until Press any key to continue}{wait 1100}x") +
                           "{until Configuration file not found}{wait 150}{dump missing}"
                           "{until Using default configuration}{wait 150}{dump defaults}"
                           "{until OK}{Alt-X}{until Exit from Vortel?}y";
  ASSERT_EQ(run(keys), 0) << diagnostics();
  struct Moment {
    const char* dump;
    const char* fixture;
  };
  for (const Moment& m : {Moment{"missing", "config_not_found.txt"}, Moment{"defaults", "default_config.txt"}}) {
    SCOPED_TRACE(m.fixture);
    expectScreen(overlaid(blankScreen(0x07), {m.fixture}), dump(m.dump));
  }
  EXPECT_TRUE(fs::exists(dir / "home" / "VORTEL.CFG"));
}

TEST_F(HeadlessScreens, ExitQuestionAnsweredNoRestoresTheTerminalScreen) {
  harness::prepareHome((dir / "home").string());
  const std::string keys = std::string(harness::kPastStartUp) + kColouredTerminal +
                           "{dump before}{Alt-X}{until Exit from Vortel?}{wait 150}{dump question}"
                           "n{wait 200}{dump after}" + harness::kExitAndKeepLine;
  ASSERT_EQ(run(keys, "exec:cat"), 0) << diagnostics();
  const Screen before = dump("before");
  expectScreen(overlaid(before, {"exit_question.txt"}), dump("question"));
  expectScreen(before, dump("after"));
}

TEST_F(HeadlessScreens, PortDialogPickListsShowFrameBarAndHotKeys) {
  // Alt-P on the echoing line at 2400 8N1: the port list, COM1 chosen with its hot key,
  // the speed list, Up three times round past the top, then Esc leaves the dialog.
  harness::prepareHome((dir / "home").string());
  const std::string keys = std::string(harness::kPastStartUp) + kColouredTerminal +
                           "{dump before}{Alt-P}{until COM:8}{wait 150}{dump ports}"
                           "1{until 115200}{wait 150}{dump speeds}"
                           "{Up}{Up}{Up}{wait 200}{dump wrapped}"
                           "{Esc}{wait 200}{dump after}" + harness::kExitAndKeepLine;
  ASSERT_EQ(run(keys, "exec:cat"), 0) << diagnostics();
  const Screen before = dump("before");
  struct Moment {
    const char* dump;
    std::vector<std::string> fixtures;
  };
  const Moment moments[] = {
      {"ports", {"port_dialog.txt", "port_list.txt"}},
      {"speeds", {"port_dialog_speed.txt", "speed_list.txt"}},
      {"wrapped", {"port_dialog_speed.txt", "speed_list_wrapped.txt"}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.dump);
    expectScreen(overlaid(before, m.fixtures), dump(m.dump));
  }
  expectScreen(before, dump("after"));
}

}  // namespace
