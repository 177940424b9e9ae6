/*
 * Turns a character source into script statements in steps. readScriptPiece takes one physical
 * line, stripScriptLine removes its comment and blanks and sorts it by kind, and readScriptLine
 * repeats both until a line that is not empty turns up. parseScriptStatement then splits the text
 * of a statement line into name and arguments. Nothing is kept between calls except the position
 * in the caller's source.
 */
#include "common/script_reader.h"

#include <cstring>

namespace {

bool isBlank(char c) { return c == ' '; }

// Copies text[begin, end) trimmed of blanks on both sides, at most 79 characters kept
// before trimming.
void copyTrimmed(const char* begin, const char* end, char (&out)[kScriptTextSize]) {
  if (end - begin > kScriptPieceLength) end = begin + kScriptPieceLength;
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  const size_t length = static_cast<size_t>(end - begin);
  std::memcpy(out, begin, length);
  out[length] = '\0';
}

}  // namespace

bool readScriptPiece(ScriptGetChar getChar, void* context, ScriptPiece& piece) {
  int length = 0;
  bool sawLineFeed = false;
  bool atEnd = false;
  while (length < kScriptPieceLength) {
    const int c = getChar(context);
    if (c < 0) {
      atEnd = true;
      break;
    }
    piece.text[length++] = static_cast<char>(c);
    if (c == '\n') {
      sawLineFeed = true;
      break;
    }
  }
  piece.text[length] = '\0';
  // A last line without a line feed still counts as a piece. Past this check, length is at least 1
  // whenever endsLine becomes true, so length - 1 below is a valid index.
  if (length == 0 && atEnd) return false;

  // With exactly 79 characters before the line feed, the loop stops short of it, so endsLine is
  // false and the skip below consumes the line feed.
  piece.endsLine = sawLineFeed || atEnd;
  if (!piece.endsLine) {
    // The rest of an overlong line is not part of any statement.
    for (int c = getChar(context); c >= 0 && c != '\n'; c = getChar(context)) {
    }
  } else if (static_cast<unsigned char>(piece.text[length - 1]) < 32) {
    piece.text[length - 1] = '\0';  // the line feed, or a control character at the end
  }
  return true;
}

ScriptLineKind stripScriptLine(const char* piece, char (&line)[kScriptTextSize]) {
  const char* end = std::strchr(piece, ';');
  if (end == nullptr) end = piece + std::strlen(piece);
  copyTrimmed(piece, end, line);
  if (line[0] == '\0') return ScriptLineKind::Empty;
  return line[0] == ':' ? ScriptLineKind::Label : ScriptLineKind::Statement;
}

void scriptLabelName(const char* line, char (&name)[kScriptLabelLength + 1]) {
  const char* text = line[0] == ':' ? line + 1 : line;
  size_t length = std::strlen(text);
  if (length > kScriptLabelLength) length = kScriptLabelLength;
  std::memcpy(name, text, length);
  name[length] = '\0';
}

bool readScriptLine(ScriptGetChar getChar, void* context, ScriptLine& line) {
  ScriptPiece piece;
  line.physicalLines = 0;
  while (readScriptPiece(getChar, context, piece)) {
    ++line.physicalLines;
    line.kind = stripScriptLine(piece.text, line.text);
    line.endsLine = piece.endsLine;
    if (line.kind != ScriptLineKind::Empty) return true;
  }
  return false;
}

ScriptParseResult parseScriptStatement(const char* line, ScriptStatement& statement) {
  statement.name[0] = '\0';
  for (auto& argument : statement.arguments) argument[0] = '\0';

  const size_t length = std::strlen(line);
  const char* open = std::strchr(line, '(');
  // The length test comes first because length - 1 would wrap around for an empty line.
  if (length == 0 || line[length - 1] != ')' || open == nullptr)
    return ScriptParseResult::MissingParenthesis;

  const size_t nameLength = static_cast<size_t>(open - line);
  // The line must be shorter than kScriptTextSize, since the name is copied before its length is
  // judged.
  std::memcpy(statement.name, line, nameLength);
  statement.name[nameLength] = '\0';
  if (nameLength < kScriptMinNameLength || nameLength > kScriptMaxNameLength)
    return ScriptParseResult::BadNameLength;

  // Between the first "(" and the final ")"; the ")" may be the "(" itself only when
  // the line ends "(", which the check above excludes.
  const char* close = line + length - 1;
  const char* argumentStart = open + 1;
  bool insideQuotes = false;
  int count = 0;
  // For SETSTR(S1,"a,b") the comma after S1 stores S1, the quote stops the next comma from
  // splitting, and the final ")" stores "a,b" with its quotes. An empty pair of parentheses gives
  // one empty argument. A fifth argument is not read, because the fourth comma fills the last slot
  // and ends the loop.
  for (const char* p = open + 1; count < kScriptMaxArguments; ++p) {
    if (p == close) {
      copyTrimmed(argumentStart, p, statement.arguments[count++]);
      break;
    }
    if (*p == '"') {
      insideQuotes = !insideQuotes;
    } else if (*p == ',' && !insideQuotes) {
      copyTrimmed(argumentStart, p, statement.arguments[count++]);
      argumentStart = p + 1;
    }
  }
  return ScriptParseResult::Ok;
}
