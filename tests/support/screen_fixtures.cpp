/*
 * Builds 25 x 80 grids of glyph and attribute from screen dumps and text fixtures, and reports the
 * cells in which two grids differ. An expected grid starts blank or as a dump and takes fixtures
 * one after another, a later one replacing the cells it shares with an earlier one. Malformed
 * input is reported through gtest checks, so these functions belong inside a running test.
 */
#include "support/screen_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/text_files.h"

namespace fs = std::filesystem;

namespace screenfixtures {

Screen blankScreen(int attr) { return Screen(25, std::vector<Cell>(80, Cell{" ", attr})); }

// The checks are EXPECT because an ASSERT cannot be used in a function that returns a value. The
// result therefore keeps its 25 x 80 shape even for a short dump: cells that could not be read
// stay blank with attribute 0. The attributes file has two characters per cell, hence 160 to a
// row.
Screen readDump(const std::string& path) {
  Screen screen = blankScreen(0);
  std::vector<std::string> text = textfiles::lines(textfiles::readFile(path));
  std::vector<std::string> attrs = textfiles::lines(textfiles::readFile(path + ".attrs"));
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

void overlay(Screen& screen, const std::string& folder, const std::string& name) {
  const fs::path path = fs::path(VORTEL_TEST_DATA) / folder / name;
  std::vector<std::string> lines = textfiles::lines(textfiles::readFile(path));
  ASSERT_FALSE(lines.empty()) << "missing fixture " << path;
  // Zero is outside the screen, so a glyph row that comes before any "at" line fails the range
  // check below.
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
      // The value is read as hex, so "1E" becomes 30; words after it on the line are not read.
      legend[letter[0]] = std::stoi(hex, nullptr, 16);
    } else {
      // "|glyphs|letters|": the letters hold no "|", so the last two bars split the row.
      size_t end = line.rfind('|'), middle = line.rfind('|', end - 1);
      // For "|ab|xy|" end is 6 and middle is 3, which gives the glyphs "ab" and the letters "xy".
      // A line with a single bar at its start leaves middle at 0 and is refused.
      ASSERT_TRUE(line[0] == '|' && end != std::string::npos && middle > 0 && middle < end) << name << ": " << line;
      std::vector<std::string> cells = textfiles::glyphs(line.substr(1, middle - 1));
      std::string letters = line.substr(middle + 1, end - middle - 1);
      ASSERT_EQ(cells.size(), letters.size()) << name << ": " << line;
      // The last column used is col + cells - 1: two cells from column 79 end at 80 and fit, three
      // do not.
      ASSERT_TRUE(row >= 1 && row <= 25 && col >= 1 && col + static_cast<int>(cells.size()) - 1 <= 80) << name;
      for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_TRUE(legend.count(letters[i])) << name << ": no legend for " << letters[i];
        screen[row - 1][col - 1 + i] = Cell{cells[i], legend[letters[i]]};
      }
      // The column stays as it was, so one "at" line places all the rows of a box under each
      // other.
      ++row;
    }
  }
}

// The base is taken by value, so the caller's screen is not changed. A failed ASSERT leaves only
// the overlay call it is in; the fixtures after it are still laid.
Screen overlaid(Screen base, const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) overlay(base, folder, name);
  return base;
}

namespace {

std::string screenText(const Screen& screen) {
  std::string out;
  for (const auto& row : screen) {
    for (const Cell& cell : row) out += cell.glyph;
    out += "\n";
  }
  return out;
}

}  // namespace

// Both screens must be full 25 x 80 grids, since the cells are indexed without a size check.
std::string differences(const Screen& expected, const Screen& actual) {
  std::ostringstream out;
  int count = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const Cell &e = expected[r][c], &a = actual[r][c];
      if (e == a) continue;
      // Counting goes on after the twelfth cell: with 30 differing cells, 12 are listed and the
      // total still says 30.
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

}  // namespace screenfixtures
