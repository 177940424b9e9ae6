// Script files from anywhere: the line reader, the statement parser, the keyword lookup
// and the argument forms must take any bytes without overflowing, and keep their
// limits (79-character pieces, names of 2 to 8 characters, 4 arguments of at most 79).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/host_backends.h"
#include "common/script_arguments.h"
#include "common/script_keywords.h"
#include "common/script_reader.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// Bytes come back as 0 to 255, so 0xFF is 255 and can't be taken for the -1 that marks the end. At
// the end position stays put, and further calls give -1 again.
int nextChar(void* context) {
  auto* input = static_cast<Input*>(context);
  return input->position < input->size ? input->data[input->position++] : -1;
}

// Aborts rather than asserts, so the checks also hold in builds with NDEBUG.
void require(bool condition) {
  if (!condition) std::abort();
}

// The checks on name and arguments run whatever the parse result, so a failed parse must still
// leave them as terminated strings.
void checkStatement(const char* text) {
  ScriptStatement statement;
  const ScriptParseResult result = parseScriptStatement(text, statement);
  const size_t nameLength = std::strlen(statement.name);
  if (result == ScriptParseResult::Ok)
    require(nameLength >= kScriptMinNameLength && nameLength <= kScriptMaxNameLength);
  if (result == ScriptParseResult::MissingParenthesis) require(nameLength == 0);
  const int command = findScriptKeyword(statement.name);
  require(command >= -1 && command < kScriptCommandCount);
  for (const char* argument : statement.arguments) {
    const size_t length = std::strlen(argument);
    require(length <= kScriptPieceLength);
    // An empty argument has no ends to look at, and length - 1 would wrap.
    if (length > 0) require(argument[0] != ' ' && argument[length - 1] != ' ');
    require(scriptFlagIndex(argument) >= -1 && scriptFlagIndex(argument) <= 9);
    require(scriptVariableIndex(argument) >= -1 && scriptVariableIndex(argument) <= 9);
    const int protocol = scriptProtocolNumber(argument);
    require(protocol >= -1 && protocol <= 7);
    (void)isScriptStringForm(argument);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size, 0};
  ScriptLine line;
  size_t lines = 0;
  while (readScriptLine(nextChar, &input, line)) {
    require(line.physicalLines >= 1);
    lines += static_cast<size_t>(line.physicalLines);
    // Each pass adds at least one line, so this also bounds the loop: with 3 input bytes a fourth
    // line aborts instead of spinning.
    require(lines <= size);   // every physical line takes at least one byte
    require(std::strlen(line.text) <= kScriptPieceLength);
    if (line.kind == ScriptLineKind::Label) {
      char name[kScriptLabelLength + 1];
      scriptLabelName(line.text, name);
      require(std::strlen(name) <= kScriptLabelLength);
    } else {
      require(line.kind == ScriptLineKind::Statement);
      checkStatement(line.text);
    }
  }
  // The reader may report the end after the last byte and not before, so a NUL midway must not
  // stop it.
  require(input.position == size);
  return 0;
}
