// Reading script files: each physical line is taken as one piece of at most 79
// characters (the rest of a longer line is skipped), comments from the first ";" on
// are removed (inside quotes too), the rest is trimmed of blanks; ":" starts a label;
// every other line is a statement NAME(argument,...).
#pragma once
#include <cstddef>

constexpr int kScriptPieceLength = 79;
constexpr int kScriptTextSize = kScriptPieceLength + 1;
constexpr int kScriptMaxArguments = 4;
constexpr int kScriptLabelLength = 8;
constexpr int kScriptMinNameLength = 2;
constexpr int kScriptMaxNameLength = 8;

// The character source of the reader: the next character, or -1 at the end.
using ScriptGetChar = int (*)(void* context);

struct ScriptPiece {
  char text[kScriptTextSize];    // the line's first characters, line feed removed
  bool endsLine;                 // false: the line had 79 or more characters
};

// Reads the first piece of the next physical line and skips the rest of that line, so
// the source then stands at the start of the following line. False at the end.
bool readScriptPiece(ScriptGetChar getChar, void* context, ScriptPiece& piece);

enum class ScriptLineKind { Empty, Label, Statement };

// Removes the comment and the surrounding blanks from a piece into `line`.
ScriptLineKind stripScriptLine(const char* piece, char (&line)[kScriptTextSize]);

// The label a label line defines: the text after ":", cut to 8 characters.
void scriptLabelName(const char* line, char (&name)[kScriptLabelLength + 1]);

struct ScriptLine {
  ScriptLineKind kind;           // Label or Statement
  char text[kScriptTextSize];    // comment removed, trimmed
  bool endsLine;                 // false: the physical line was too long
  int physicalLines;             // lines consumed, empty and comment lines included
};

// Reads up to the next label or statement line; false at the end.
bool readScriptLine(ScriptGetChar getChar, void* context, ScriptLine& line);

enum class ScriptParseResult {
  Ok,
  MissingParenthesis,            // no final ")" or no "("
  BadNameLength,                 // the first "(" not at position 2 to 8
};

struct ScriptStatement {
  char name[kScriptTextSize];    // the text before the first "("
  char arguments[kScriptMaxArguments][kScriptTextSize];  // missing ones are empty
};

// Splits a statement line into its name and up to 4 trimmed arguments (commas inside
// double quotes do not split). The name is set for BadNameLength too, empty for
// MissingParenthesis.
ScriptParseResult parseScriptStatement(const char* line, ScriptStatement& statement);
