// Commands that wait for text from the remote or put text on the line.
#include <cstring>

#include "common/script_arguments.h"
#include "pc/clock.h"
#include "pc/idle.h"
#include "script/interpreter.h"
#include "script/script_commands.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "terminal/ansi.h"
#include "ui/keys.h"
#include "services/strings.h"

namespace {

constexpr int kPortGetMaxLength = 78;

ScriptState& state() { return scriptState(); }
const char* argument(int n) { return state().statement.arguments[n]; }

// What the local screen shows of a modem string: "^" and the character after it become
// that control character; "~" stays as it is.
void echoModemString(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p == '^') {
      if (*++p == '\0') break;
      ansiReceive(static_cast<uint8_t>(*p - 64));
    } else {
      ansiReceive(static_cast<uint8_t>(*p));
    }
  }
}

void sendUnlessBlank(const char* field) {
  if (!isBlank(field)) sendModemString(field);
}

}  // namespace

namespace scriptcmd {

int waitFor() {
  ScriptState& s = state();
  if (s.waitStart < 0) {
    s.waitStart = static_cast<int32_t>(pc::biosTicks());
    s.waitSeconds = static_cast<int16_t>(scriptNumber(argument(0), 3));
    return 0;
  }
  char text[kScriptStringLength + 1];
  scriptStringValue(argument(1), text);  // an invalid form waits for the empty text
  if (char* found = std::strstr(s.receivedText, text)) {
    if (text[0] != '\0') *found = 1;  // the same occurrence is not found twice
    s.waitStart = -1;
    return argument(2)[0] != '\0' ? jumpToLabelArgument(argument(2)) : 1;
  }
  if (ticksCoverSeconds(ticksSince(static_cast<uint32_t>(s.waitStart)), s.waitSeconds)) {
    s.waitStart = -1;
    return 1;
  }
  wakeWhenSecondsCovered(static_cast<uint32_t>(s.waitStart), s.waitSeconds);
  return 0;
}

int xmit() {
  char text[kScriptStringLength + 1];
  if (!scriptStringValue(argument(0), text)) return -1;
  sendModemString(text);
  if (state().localEcho) echoModemString(text);
  return 1;
}

int sendName() {
  sendUnlessBlank(state().activeEntry->logonName);
  return 1;
}

int sendPass() {
  sendUnlessBlank(state().activeEntry->password);
  return 1;
}

// Reads a line the remote types into a string variable, echoing it when local echo is
// on. The bytes bypass the emulation and the received text.
int portGet() {
  ScriptState& s = state();
  const int variable = scriptVariableIndex(argument(0));
  int length = scriptNumber(argument(1), 2);
  const int seconds = scriptNumber(argument(2), 3);
  if (variable < 0 || length <= 0 || seconds <= 0) return -1;
  if (length > kPortGetMaxLength) length = kPortGetMaxLength;

  ScriptString& target = s.stringVars[variable];
  target.text[0] = '\0';
  target.scanPosition = 0;
  int stored = 0;
  bool lineEnded = false;
  const uint32_t start = pc::biosTicks();
  pc::AnnouncedWait wait;  // a key seen but not read ends it too
  while (true) {
    const int c = readByte();
    if (c == 8) {
      if (stored > 0) target.text[--stored] = '\0';
      if (s.localEcho) {
        sendByte(8);
        ansiReceive(8);
      }
    } else if (c == 13) {
      lineEnded = true;
      if (s.localEcho) ansiReceive(13);
    } else if (c >= 32 && c <= 126) {
      target.text[stored++] = static_cast<char>(c);
      target.text[stored] = '\0';
      if (s.localEcho) {
        sendByte(static_cast<uint8_t>(c));
        ansiReceive(static_cast<uint8_t>(c));
      }
    } else if (c >= 0 && s.localEcho) {
      ansiReceive(static_cast<uint8_t>(c));
    }
    if (keyPressed() || stored >= length || lineEnded ||
        ticksCoverSeconds(ticksSince(start), seconds))
      return 1;
    wakeWhenSecondsCovered(start, seconds);
  }
}

}  // namespace scriptcmd
