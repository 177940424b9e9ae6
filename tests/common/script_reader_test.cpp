/*
 * Follows script text from single characters to a split statement. Characters are gathered into
 * pieces of limited length, a piece is stripped of its comment and classified, and the line reader
 * repeats this until it has a label or a statement. The parser then divides a statement into name
 * and arguments. Each stage is tested separately, with an in-memory string in place of a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/script_reader.h"

namespace {

struct TextSource {
  std::string text;
  // Carries the reading place from one call to the next, so the same object must be passed until
  // the text is used up.
  size_t position = 0;
};

int nextChar(void* context) {
  auto* source = static_cast<TextSource*>(context);
  if (source->position >= source->text.size()) return -1;
  // The cast keeps byte 0xFF as 255; as a signed char it could become -1 and be taken for the end
  // of the text.
  return static_cast<unsigned char>(source->text[source->position++]);
}

struct Piece {
  std::string text;
  // False when the piece reached 79 characters before a line feed was seen, even if the line had
  // no more to give.
  bool endsLine;
};

std::vector<Piece> pieces(const std::string& text) {
  TextSource source{text};
  std::vector<Piece> result;
  ScriptPiece piece;
  while (readScriptPiece(nextChar, &source, piece)) result.push_back({piece.text, piece.endsLine});
  return result;
}

// The rest of a long line is thrown away: of the 100 characters 79 are kept and 21 dropped. The
// line feed after exactly 79 is used up too, so no empty piece follows it.
TEST(ScriptReader, ReadsOnePieceOfAtMost79CharactersPerPhysicalLine) {
  const std::string s78(78, 'a'), s79(79, 'b'), s100(100, 'c');
  const std::vector<Piece> got =
      pieces(s78 + "\n" + s79 + "\n" + s100 + "\n\nlast");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].text, s78);
  EXPECT_TRUE(got[0].endsLine);
  EXPECT_EQ(got[1].text, s79);      // a line of exactly 79 is kept whole but flagged
  EXPECT_FALSE(got[1].endsLine);
  EXPECT_EQ(got[2].text, std::string(79, 'c'));
  EXPECT_FALSE(got[2].endsLine);
  EXPECT_EQ(got[3].text, "");
  EXPECT_TRUE(got[3].endsLine);
  EXPECT_EQ(got[4].text, "last");   // no line feed at the end of the file
  EXPECT_TRUE(got[4].endsLine);

  // No text gives no piece at all, whereas an empty line gives one empty piece.
  EXPECT_TRUE(pieces("").empty());
  ASSERT_EQ(pieces(s79).size(), 1u);
  EXPECT_FALSE(pieces(s79)[0].endsLine);
}

// Quotes do not protect a semicolon: XMIT("a;b") is cut to XMIT("a and still counts as a
// statement. Only spaces are trimmed; a leading tab stays in the line.
TEST(ScriptReader, StripsCommentsEvenInsideQuotesAndTrimsBlanks) {
  const struct {
    const char* piece;
    ScriptLineKind kind;
    const char* line;
  } cases[] = {
      {"   XMIT(\"hi\")   ", ScriptLineKind::Statement, "XMIT(\"hi\")"},
      {"XMIT(\"a;b\")", ScriptLineKind::Statement, "XMIT(\"a"},
      {"  ; only a comment", ScriptLineKind::Empty, ""},
      {"     ", ScriptLineKind::Empty, ""},
      {"  :  start ; label", ScriptLineKind::Label, ":  start"},
      {"\tGOTO(\"x\")", ScriptLineKind::Statement, "\tGOTO(\"x\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    char line[kScriptTextSize];
    EXPECT_EQ(stripScriptLine(c.piece, line), c.kind);
    EXPECT_STREQ(line, c.line);
  }
}

// Blanks after the colon belong to the name, so ":  start" and ":start" are different labels.
// Names that agree in their first 8 characters become the same one.
TEST(ScriptReader, LabelNameIsTheRestCutTo8Characters) {
  char name[kScriptLabelLength + 1];
  scriptLabelName(":  start", name);
  EXPECT_STREQ(name, "  start");
  scriptLabelName(":LOGIN_PROMPT", name);
  EXPECT_STREQ(name, "LOGIN_PR");
  scriptLabelName(":", name);
  EXPECT_STREQ(name, "");
}

TEST(ScriptReader, ReadLineSkipsEmptyAndCommentLinesAndCountsThem) {
  TextSource source{"\n; note\n:top\n  \nXMIT(\"x\")\n"};
  ScriptLine line;
  ASSERT_TRUE(readScriptLine(nextChar, &source, line));
  EXPECT_EQ(line.kind, ScriptLineKind::Label);
  EXPECT_STREQ(line.text, ":top");
  // Counts the lines used up since the previous call, with the returned one included: the empty
  // line, the note and the label make 3. Adding the counts up gives the position in the file.
  EXPECT_EQ(line.physicalLines, 3);
  ASSERT_TRUE(readScriptLine(nextChar, &source, line));
  EXPECT_EQ(line.kind, ScriptLineKind::Statement);
  EXPECT_STREQ(line.text, "XMIT(\"x\")");
  EXPECT_EQ(line.physicalLines, 2);
  EXPECT_TRUE(line.endsLine);
  EXPECT_FALSE(readScriptLine(nextChar, &source, line));
  // After an overlong line the source stands at the next line.
  TextSource longLine{std::string(90, 'x') + "\nEXIT()\n"};
  // Returns the first 79 of the 90 characters and skips the other 11, so the next call starts
  // cleanly at EXIT().
  ASSERT_TRUE(readScriptLine(nextChar, &longLine, line));
  EXPECT_FALSE(line.endsLine);
  ASSERT_TRUE(readScriptLine(nextChar, &longLine, line));
  EXPECT_STREQ(line.text, "EXIT()");
}

// Names of 2 to 8 characters pass, and a blank before the parenthesis stays in the name. The last
// closing parenthesis ends the list, so an earlier one remains in the argument. Commas inside
// quotes do not split; in "a"","b the second pair of quotes encloses the comma, which leaves one
// argument. Anything after the fourth argument is dropped. The number a command needs is not
// checked here: IF(1) passes although the keyword table asks for 2.
TEST(ScriptParser, SplitsNameAndArguments) {
  const struct {
    const char* line;
    ScriptParseResult result;
    const char* name;
    // Must list four entries, as the loop below reads that many. Arguments not given come back as
    // empty strings.
    std::vector<std::string> arguments;   // all four
  } cases[] = {
      {"WAITFOR(10, \"login:\" ,\"L1\")", ScriptParseResult::Ok, "WAITFOR",
       {"10", "\"login:\"", "\"L1\"", ""}},
      {"XMIT(\"a,b\",c)", ScriptParseResult::Ok, "XMIT", {"\"a,b\"", "c", "", ""}},
      {"XMIT(\"a\"\",\"b)", ScriptParseResult::Ok, "XMIT", {"\"a\"\",\"b", "", "", ""}},
      {"IF(,,x)", ScriptParseResult::Ok, "IF", {"", "", "x", ""}},
      {"IFFLAG(1,2,3,4,5,6)", ScriptParseResult::Ok, "IFFLAG", {"1", "2", "3", "4"}},
      {"LOCLECHO()", ScriptParseResult::Ok, "LOCLECHO", {"", "", "", ""}},
      {"GOTO(\"x\") )", ScriptParseResult::Ok, "GOTO", {"\"x\")", "", "", ""}},
      {"SENDFILE(Z,\"a(b)\")", ScriptParseResult::Ok, "SENDFILE", {"Z", "\"a(b)\"", "", ""}},
      {"XMIT \"x\"", ScriptParseResult::MissingParenthesis, "", {"", "", "", ""}},
      {"XMIT(\"x\"", ScriptParseResult::MissingParenthesis, "", {"", "", "", ""}},
      {"XMIT\"x\")", ScriptParseResult::MissingParenthesis, "", {"", "", "", ""}},
      {"X(1)", ScriptParseResult::BadNameLength, "X", {"", "", "", ""}},
      {"(1)", ScriptParseResult::BadNameLength, "", {"", "", "", ""}},
      {"NINELETTR(1)", ScriptParseResult::BadNameLength, "NINELETTR", {"", "", "", ""}},
      {"IF(1)", ScriptParseResult::Ok, "IF", {"1", "", "", ""}},
      {"SNDBREAK()", ScriptParseResult::Ok, "SNDBREAK", {"", "", "", ""}},
      {"xmit (\"x\")", ScriptParseResult::Ok, "xmit ", {"\"x\"", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptStatement statement;
    EXPECT_EQ(parseScriptStatement(c.line, statement), c.result);
    // On a wrong length the name is still filled in, but with a missing parenthesis it is empty;
    // the arguments are empty in both cases.
    EXPECT_STREQ(statement.name, c.name);
    for (int i = 0; i < kScriptMaxArguments; ++i)
      EXPECT_EQ(statement.arguments[i], c.arguments[i]) << "argument " << i + 1;
  }
}

}  // namespace
