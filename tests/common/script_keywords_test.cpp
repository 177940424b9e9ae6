/*
 * Pins the script language's vocabulary: the command table, the lookup by name, and the helpers
 * that classify an argument by its spelling. The table's order is compared as well as its content.
 * The helpers that return an index or a number use -1 for a word that does not fit, so 0 is a
 * valid result and must not be read as failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/script_arguments.h"
#include "common/script_keywords.h"

namespace {

TEST(ScriptKeywords, TableHoldsTheCommandsInSearchOrder) {
  const struct {
    const char* name;
    int required;
  } expected[] = {
      {"WAITFOR", 2},  {"XMIT", 1},     {"IFSCAN", 2},   {"GOTO", 1},     {"SNDBREAK", 0},
      {"SETFLAG", 2},  {"INCFLAG", 1},  {"DECFLAG", 1},  {"IFFLAG", 4},   {"SENDNAME", 0},
      {"SENDPASS", 0}, {"SENDFILE", 2}, {"RECVFILE", 1}, {"ALARM", 0},    {"PAUSE", 1},
      {"HANGUP", 0},   {"IGNORECD", 1}, {"SETSTR", 2},   {"GOSUB", 1},    {"RETURN", 0},
      {"EXIT", 0},     {"QUIT", 0},     {"COMPSTR", 3},  {"LOCLECHO", 0}, {"IF", 2},
      {"PORTGET", 3},
  };
  // Must stop the test on a mismatch, because the loop below indexes the expected list up to
  // kScriptCommandCount.
  ASSERT_EQ(std::size(expected), static_cast<size_t>(kScriptCommandCount));
  for (int i = 0; i < kScriptCommandCount; ++i) {
    EXPECT_STREQ(g_scriptKeywords[i].name, expected[i].name);
    EXPECT_EQ(g_scriptKeywords[i].requiredArguments, expected[i].required) << expected[i].name;
  }
}

// A shared beginning is not enough: "WAIT" finds nothing, and "If" must give IF although IFSCAN
// stands earlier in the table. A trailing blank also spoils the match, so a name has to be trimmed
// before the lookup.
TEST(ScriptKeywords, LookupIgnoresCaseAndNeedsTheWholeName) {
  EXPECT_EQ(findScriptKeyword("WAITFOR"), kScriptWaitFor);
  EXPECT_EQ(findScriptKeyword("waitFor"), kScriptWaitFor);
  EXPECT_EQ(findScriptKeyword("portget"), kScriptPortGet);
  EXPECT_EQ(findScriptKeyword("If"), kScriptIf);
  EXPECT_EQ(findScriptKeyword("WAIT"), -1);
  EXPECT_EQ(findScriptKeyword("WAITFORX"), -1);
  EXPECT_EQ(findScriptKeyword("XMIT "), -1);
  EXPECT_EQ(findScriptKeyword(""), -1);
}

// A string needs only its opening quote, or an S followed by a digit.
TEST(ScriptArguments, FormsOfStringsFlagsVariablesAndProtocols) {
  EXPECT_TRUE(isScriptStringForm("\"text\""));
  EXPECT_TRUE(isScriptStringForm("\"unclosed"));
  EXPECT_TRUE(isScriptStringForm("s7"));
  EXPECT_FALSE(isScriptStringForm("S"));
  EXPECT_FALSE(isScriptStringForm("SX"));
  EXPECT_FALSE(isScriptStringForm("text"));
  EXPECT_FALSE(isScriptStringForm(""));

  EXPECT_EQ(scriptFlagIndex("I0"), 0);
  EXPECT_EQ(scriptFlagIndex("i9"), 9);
  // Just one digit after the letter counts, so "I12" is flag 1 and "s35" is variable 3; an index
  // therefore stays within 0 to 9.
  EXPECT_EQ(scriptFlagIndex("I12"), 1);
  EXPECT_EQ(scriptFlagIndex("S1"), -1);
  EXPECT_EQ(scriptFlagIndex("I"), -1);
  EXPECT_EQ(scriptVariableIndex("S3"), 3);
  EXPECT_EQ(scriptVariableIndex("s35"), 3);
  EXPECT_EQ(scriptVariableIndex("I3"), -1);

  const struct {
    const char* word;
    // Words and single letters are both accepted, in either case. A quoted letter is refused, as
    // its first character is the quote.
    int protocol;
  } protocols[] = {{"ASCII", 0}, {"sealink", 1}, {"X", 2}, {"K", 3}, {"Ymodem", 4},
                   {"g", 5},     {"Zmodem", 6},  {"R", 7}, {"Q", -1}, {"\"Z\"", -1}, {"", -1}};
  for (const auto& p : protocols) EXPECT_EQ(scriptProtocolNumber(p.word), p.protocol) << p.word;
  EXPECT_TRUE(scriptProtocolNeedsFileName(0));
  EXPECT_TRUE(scriptProtocolNeedsFileName(2));
  EXPECT_TRUE(scriptProtocolNeedsFileName(3));
  EXPECT_FALSE(scriptProtocolNeedsFileName(6));
}

}  // namespace
