/*
 * Checks the two halves of escape sequence handling: splitting collected text into numbers, and
 * collecting the bytes up to a final letter. The state object holds the flag and the count, while
 * the text is read through escapeText() without naming a state.
 */
#include "terminal/escape_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads until -1, the mark for no further parameter, moving the position along by reference.
std::vector<int> allParameters(const std::string& text) {
  std::vector<int> values;
  int position = parameterStart(text.c_str());
  for (int v; (v = readParameter(text.c_str(), position)) != -1;) values.push_back(v);
  return values;
}

TEST(ReadParameter, Table) {
  struct Case {
    std::string text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"", {}},
      {"[", {}},
      {"[2;5", {2, 5}},
      {"2;5", {2, 5}},            // the bracket is optional
      {"[;5", {5}},               // a single leading semicolon is skipped
      {"[1;;31", {1, 0, 31}},     // an empty parameter between two reads as 0
      {"[5;", {5}},
      {"[32\r", {285}},           // 32 * 10 + (13 - 48)
      {"[" + std::string(40, '9'), {kParameterLimit}},
      {"[" + std::string(40, '9') + "!", {kParameterLimit}},
      {"[-" + std::string(40, '0'), {-kParameterLimit}},
  };
  for (const Case& c : cases) EXPECT_EQ(allParameters(c.text), c.values) << c.text;
  int position = 1;
  EXPECT_EQ(readParameter("[/", position), -1);  // 47 - 48: the same as no parameter
}

TEST(Collector, FinalLetterEscAndLimit) {
  EscapeState state;
  startEscape(state);
  EXPECT_TRUE(state.inEscape);
  // Bytes past the 255th are dropped, but the sequence stays open and still waits for its letter.
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(collectEscapeByte(state, '1'));
  EXPECT_EQ(std::string(escapeText()), std::string(255, '1'));
  EXPECT_EQ(state.count, 255);
  EXPECT_FALSE(collectEscapeByte(state, 27));  // starts afresh, not stored
  EXPECT_EQ(std::string(escapeText()), "");
  EXPECT_FALSE(collectEscapeByte(state, '['));
  // Not a final, yet stored like other bytes, as the text below shows.
  EXPECT_FALSE(collectEscapeByte(state, 0xC1));  // no letter above 127
  EXPECT_TRUE(collectEscapeByte(state, 'z'));
  // The final z is reported by the return value and isn't part of the text.
  EXPECT_EQ(std::string(escapeText()), "[\xC1");
  endEscape(state);
  EXPECT_FALSE(state.inEscape);
  EXPECT_EQ(std::string(escapeText()), "");
}

}  // namespace
