/*
 * Recognises script arguments by their first one or two characters, in either letter case, and
 * answers with a small number, -1 or a yes/no.
 */
#include "common/script_arguments.h"

#include <cctype>
#include <cstring>

namespace {

// A letter (either case) followed by a digit: the digit's value, else -1.
int letterDigitIndex(const char* argument, char letter) {
  // An empty argument already fails here, so argument[1] is read only when there is a first
  // character.
  if (std::toupper(static_cast<unsigned char>(argument[0])) != letter) return -1;
  if (!std::isdigit(static_cast<unsigned char>(argument[1]))) return -1;
  return argument[1] - '0';
}

// Protocol numbers by letter, in protocol-number order.
constexpr char kProtocolLetters[] = "ASXKYGZR";

}  // namespace

bool isScriptStringForm(const char* argument) {
  return argument[0] == '"' || scriptVariableIndex(argument) >= 0;
}

int scriptFlagIndex(const char* argument) { return letterDigitIndex(argument, 'I'); }

int scriptVariableIndex(const char* argument) { return letterDigitIndex(argument, 'S'); }

int scriptProtocolNumber(const char* argument) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
  // strchr also finds the table's closing NUL, so an empty argument would otherwise count as
  // protocol 8.
  if (letter == '\0') return -1;
  const char* found = std::strchr(kProtocolLetters, letter);
  return found == nullptr ? -1 : static_cast<int>(found - kProtocolLetters);
}

bool scriptProtocolNeedsFileName(int protocolNumber) {
  // The numbers are positions in kProtocolLetters: 0 is A, 2 is X, 3 is K.
  return protocolNumber == 0 || protocolNumber == 2 || protocolNumber == 3;
}
