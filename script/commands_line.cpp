// Commands that work the line (break, hang-up, transfers) or the speaker, and plain
// waits. Each runs to completion inside one hook call.
#include <cstdio>

#include "common/script_arguments.h"
#include "pc/clock.h"
#include "script/interpreter.h"
#include "script/script_commands.h"
#include "serial/line_signals.h"
#include "serial/uart_driver.h"
#include "transfer/dispatcher.h"
#include "services/paths.h"
#include "services/sound.h"

namespace {

constexpr int kPathSize = 256;
constexpr unsigned kBreakDefaultMs = 1500;
constexpr unsigned kAlarmDefaultMs = 500;
constexpr unsigned kAlarmHz = 900;

ScriptState& state() { return scriptState(); }
const char* argument(int n) { return state().statement.arguments[n]; }

// An optional millisecond argument of 4 characters; a negative value waits not at all.
unsigned optionalMs(const char* text, unsigned byDefault) {
  if (text[0] == '\0') return byDefault;
  const int ms = scriptNumber(text, 4);
  return ms > 0 ? static_cast<unsigned>(ms) : 0;
}

// Runs a transfer into or out of the directory the third argument names (else
// `fallback`); the file name is appended when `withName`. TRANSTAT takes the result.
void transfer(int direction, int protocol, const char* fallback, bool withName,
              const char* fileName) {
  char directory[kScriptStringLength + 1];
  if (!scriptStringValue(argument(2), directory) || directory[0] == '\0')
    std::snprintf(directory, sizeof directory, "%s", fallback);
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s%s", normalizeDirectory(directory), withName ? fileName : "");
  ScriptState& s = state();
  s.conditions[kTranStat] = static_cast<int16_t>(runTransfer(direction, protocol, path, *s.configuration));
}

}  // namespace

namespace scriptcmd {

int sendBreak() {
  setBreak(true);
  pc::delayMs(optionalMs(argument(0), kBreakDefaultMs));
  setBreak(false);
  return 1;
}

int sendFile() {
  const int protocol = scriptProtocolNumber(argument(0));
  if (protocol < 0) return -1;
  char name[kScriptStringLength + 1];
  scriptStringValue(argument(1), name);  // an invalid form is an empty name
  transfer(kDirectionSend, protocol, state().configuration->uploadDirectory, true, name);
  return 1;
}

int recvFile() {
  const int protocol = scriptProtocolNumber(argument(0));
  if (protocol < 0) return -1;
  char name[kScriptStringLength + 1];
  scriptStringValue(argument(1), name);
  const bool needsName = scriptProtocolNeedsFileName(protocol);
  if (needsName && name[0] == '\0') return -1;
  transfer(kDirectionReceive, protocol, state().configuration->downloadDirectory, needsName, name);
  return 1;
}

int alarm() {
  playTone(kAlarmHz, optionalMs(argument(0), kAlarmDefaultMs));
  return 1;
}

int pause() {
  const int seconds = scriptNumber(argument(0), 3);
  if (seconds > 0) pc::delayMs(static_cast<unsigned>(seconds) * 1000);
  return 1;
}

int hangUp() {
  ScriptState& s = state();
  const ConfigRecord& config = *s.configuration;
  s.conditions[kSuccess] = static_cast<int16_t>(
      ::hangUp(config.modemHangUpString, config.modemAttentionString, config.dtrHangUp != 0));
  pc::delayMs(1000);
  purgeTransmit();
  purgeReceive();
  return 1;
}

}  // namespace scriptcmd
