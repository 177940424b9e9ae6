// Text and number helpers.
#include <gtest/gtest.h>

#include <string>

#include "services/strings.h"

namespace {

// Each helper is checked at its ordinary use and then at its limits: widths too small or too
// large, positions past the end, and digits outside the base. The order of the concat checks
// matters, since an oversized request is expected to leave the previous result in place.
TEST(StringsTest, TrimPadAndBlank) {
  EXPECT_STREQ(trimLeft("  ab c  "), "ab c  ");
  EXPECT_STREQ(trimRight("  ab c  "), "  ab c");
  EXPECT_STREQ(trimBoth("  ab c  "), "ab c");
  EXPECT_STREQ(trimBoth("    "), "");
  EXPECT_STREQ(padRight("ab", 5), "ab   ");
  EXPECT_STREQ(padRight("abcdef", 3), "abcdef");
  EXPECT_STREQ(padRight("ab", 255), "ab");         // no change at 255 and above
  EXPECT_STREQ(padLeft("ab", 5), "   ab");
  EXPECT_STREQ(padLeft("ab", 255), "ab");
  // 254 is the largest width that still pads.
  EXPECT_EQ(std::string(padLeft("ab", 254)).size(), 254u);
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n"));
  EXPECT_FALSE(isBlank("  x "));
}

TEST(StringsTest, AppendConcatInsertDelete) {
  EXPECT_STREQ(appendChar("ab", 'c'), "abc");
  EXPECT_STREQ(concat("C:\\VORTEL\\", "VORTEL.CFG"), "C:\\VORTEL\\VORTEL.CFG");
  std::string big(200, 'x');
  // 200 + 56 is 256 characters, one more than the 255 allowed, so the earlier result comes back
  // unchanged.
  EXPECT_STREQ(concat(big.c_str(), std::string(56, 'y').c_str()), "C:\\VORTEL\\VORTEL.CFG");
  EXPECT_EQ(std::string(concat(big.c_str(), std::string(55, 'y').c_str())).size(), 255u);

  char text[16] = "abc";
  insertChar('X', text, 1);
  EXPECT_STREQ(text, "aXbc");
  // A position past the end appends instead of leaving a gap.
  insertChar('Z', text, 40);
  EXPECT_STREQ(text, "aXbcZ");
  deleteChars(text, 1, 2);
  EXPECT_STREQ(text, "acZ");
  deleteChars(text, 3, 1);
  EXPECT_STREQ(text, "acZ");
  // The count may run past the end; deletion then stops at the terminator.
  deleteChars(text, 1, 9);
  EXPECT_STREQ(text, "a");
}

TEST(StringsTest, NumbersInText) {
  EXPECT_STREQ(formatIntRight(42, 5), "   42");
  // A width smaller than the number never cuts it.
  EXPECT_STREQ(formatIntRight(-7, 1), "-7");
  EXPECT_EQ(std::string(formatIntRight(1, 60)).size(), 43u);    // at most 42 blanks
  EXPECT_STREQ(formatLongRight(123456789, 12), "   123456789");
  EXPECT_EQ(std::string(formatLongRight(1, 60)).size(), 38u);   // at most 37 blanks
  EXPECT_STREQ(formatHex8(0x1A2B), "00001A2B");
  // A negative number prints as its 32-bit two's complement.
  EXPECT_STREQ(formatHex8(-2), "FFFFFFFE");
  EXPECT_EQ(hexDigitChar(0x1C), 'C');
  EXPECT_EQ(hexDigitValue('f'), 15);
  EXPECT_EQ(hexDigitValue('B'), 11);
  EXPECT_EQ(hexDigitValue('g'), -1);
  EXPECT_EQ(parseHex("00001a2B"), 0x1A2Bu);
  EXPECT_EQ(parseHex("12x4"), kInvalidNumber);
  // Empty text gives 0, not kInvalidNumber, so callers cannot tell it from a typed zero.
  EXPECT_EQ(parseHex(""), 0u);
  EXPECT_EQ(octalDigitValue('7'), 7);
  EXPECT_EQ(octalDigitValue('8'), -1);
  EXPECT_EQ(parseOctal("644"), 0644u);
  EXPECT_EQ(parseOctal("69"), kInvalidNumber);
  EXPECT_STREQ(yesNoText(1), "Yes");
  // 0x100 is nonzero but its low byte is 0, and it reads as No; the blank keeps both texts three
  // wide.
  EXPECT_STREQ(yesNoText(0x100), "No ");
}

}  // namespace
