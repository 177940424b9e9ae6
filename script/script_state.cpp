// The script interpreter: loading a script and its labels, one statement per hook call,
// background scans, the error report and the end of a script.
#include "script/script_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/script_arguments.h"
#include "common/script_keywords.h"
#include "pc/clock.h"
#include "script/interpreter.h"
#include "script/script_commands.h"
#include "serial/line_signals.h"
#include "shell/session_state.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "services/paths.h"
#include "ui/prompts.h"
#include "services/strings.h"

namespace {

// Clock ticks from one midnight to the next, about 18.2 a second. The time arithmetic uses the
// ratio of these two whole numbers, so no rounded tick rate enters it.
constexpr uint32_t kTicksPerDay = 1573040;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr int kPathSize = 256;

ScriptState g_state{};
bool g_listsBuilt = false;
std::string g_lastName;

int getScriptChar(void* file) { return pc::dos::getChar(static_cast<pc::dos::File*>(file)); }

// The lists are constructed once and later emptied with clear, so initScriptState and startScript
// can both call this.
void buildLists() {
  if (g_listsBuilt) return;
  construct(&g_state.labels, sizeof(ScriptLabel));
  construct(&g_state.returnStack, sizeof(int32_t));
  g_listsBuilt = true;
}

void resetVariables() {
  for (ScriptString& s : g_state.stringVars) {
    s.text[0] = '\0';
    s.scanPosition = 0;
  }
  for (int16_t& flag : g_state.flags) flag = 0;
  for (int16_t& condition : g_state.conditions) condition = 0;
  // Filled with spaces, the buffer is a full-length string from the start: new characters enter at
  // the right end and the terminator stays in place.
  std::memset(g_state.receivedText, ' ', kScriptReceivedLength);
  g_state.receivedText[kScriptReceivedLength] = '\0';
  g_state.localEcho = false;
  g_state.ignoreCarrier = false;
  g_state.waitStart = -1;
  g_state.waitSeconds = 0;
}

// Whether the file-name part (after the last "\", "/" or ":") has an extension. Only
// that part counts: directories here often hold a "." of their own.
bool fileNameHasExtension(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return std::strchr(name, '.') != nullptr;
}

// Every label line's name and the position of the line after it, in file order.
bool scanLabels() {
  ScriptLine line;
  while (readScriptLine(getScriptChar, g_state.file, line)) {
    if (line.kind != ScriptLineKind::Label) continue;
    ScriptLabel label{};
    scriptLabelName(line.text, label.name);
    label.position = static_cast<int32_t>(pc::dos::tell(g_state.file));
    if (!append(g_state.labels, &label)) return false;
  }
  // Back to the top, since collecting the labels has read the file to its end.
  return pc::dos::seek(g_state.file, 0, 0) == 0;
}

// "Error in Script File at function: %s  Quitting Script!" with the name trimmed, at
// most 8 characters, cut at the first character after the first that is not printable.
void reportError(const char* name) {
  char shown[kScriptLabelLength + 1];
  const char* text = trimBoth(name);
  int length = 0;
  while (length < kScriptLabelLength && text[length] != '\0') {
    const unsigned char c = static_cast<unsigned char>(text[length]);
    if (length > 0 && (c < 32 || c > 126)) break;
    shown[length] = text[length];
    ++length;
  }
  shown[length] = '\0';
  char message[80];
  std::snprintf(message, sizeof message, "Error in Script File at function: %s  Quitting Script!",
                shown);
  showError(message);
  // Closes without the notice, as the error has just been shown.
  closeScript(false);
}

// Moves to the next armed scan's label when its text is among the received text.
void runBackgroundScans() {
  for (ScriptString& s : g_state.stringVars) {
    if (s.text[0] == '\0' || s.scanPosition == 0) continue;
    char* found = std::strstr(g_state.receivedText, s.text);
    if (found == nullptr) continue;
    // Takes effect when the next line is read; a command that is still waiting is not cut short by
    // it.
    pc::dos::seek(g_state.file, s.scanPosition, 0);
    *found = 1;  // not found again
    // One jump per hook call, the lowest variable first. The scan stays armed, so its text
    // arriving anew jumps again.
    return;
  }
}

// Reports a line that is no valid statement, by the text given.
bool rejectStatement(const char* shownName) {
  g_state.statementRejected = true;
  reportError(shownName);
  return false;
}

// Reads and parses the next statement; false when the script ended or failed.
bool readNextStatement() {
  ScriptLine line;
  do {
    // Running out of lines is the normal end of a script, hence the notice and no error.
    if (!readScriptLine(getScriptChar, g_state.file, line)) {
      closeScript(true);
      return false;
    }
  } while (line.kind == ScriptLineKind::Label);
  g_state.statementRejected = false;
  if (parseScriptStatement(line.text, g_state.statement) != ScriptParseResult::Ok)
    return rejectStatement(line.text);
  g_state.command = findScriptKeyword(g_state.statement.name);
  if (g_state.command < 0) return rejectStatement(g_state.statement.name);
  const int required = g_scriptKeywords[g_state.command].requiredArguments;
  if (required > 0 && g_state.statement.arguments[required - 1][0] == '\0')
    return rejectStatement(g_state.statement.name);
  return true;
}

}  // namespace

ScriptState& scriptState() { return g_state; }

void initScriptState() {
  if (g_state.running) closeScript(false);
  buildLists();
  resetVariables();
  g_state.readyForNextLine = 1;
  g_state.configuration = nullptr;
  g_state.activeEntry = nullptr;
  g_lastName.clear();
}

void startScript(const char* name) {
  // Keeps the name as passed in; a name typed at the prompt below is not stored here. A null name
  // counts as empty and leads to that prompt.
  g_lastName = name ? name : "";
  if (g_state.running) closeScript(true);
  buildLists();

  char trimmedName[kPathSize];
  std::snprintf(trimmedName, sizeof trimmedName, "%s", trimBoth(g_lastName.c_str()));
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s%s", normalizeDirectory(programDir()), trimmedName);
  if (trimmedName[0] == '\0') {
    std::strncat(path, ".SCP", sizeof path - std::strlen(path) - 1);
    static const int kAccepted[] = {0};
    if (promptFileName(path, "Script Name", "Enter name of Script to run", 50, 1, kAccepted) == 0)
      return;
  } else if (!fileNameHasExtension(path)) {
    std::strncat(path, ".SCP", sizeof path - std::strlen(path) - 1);
  }

  resetVariables();
  g_state.statementRejected = false;
  // Cleared before the open, so that the test after a failure sees just errors raised by this
  // attempt.
  clearCriticalError();
  g_state.file = pc::dos::open(path, "rt");
  // A failed label scan is treated like a failed open. The cleanup is done here because
  // closeScript does nothing until the script is marked as running.
  if (g_state.file != nullptr && !scanLabels()) {
    pc::dos::close(g_state.file);
    g_state.file = nullptr;
    clear(g_state.labels);
  }
  if (g_state.file == nullptr) {
    if (!criticalErrorOccurred()) showError("Error opening Script File");
    clearCriticalError();
    return;
  }
  g_state.running = true;
  g_state.readyForNextLine = 1;
}

// Advances the script by at most one handler call. The received character and the carrier state
// are taken in first, then the scans may move the file position, and then either the next
// statement is read or the unfinished command is called again.
int scriptHook(uint8_t ch, ConfigRecord& config, PhoneEntry& entry) {
  if (!g_state.running) return 0;
  g_state.configuration = &config;
  g_state.activeEntry = &entry;
  const bool carrier = carrierDetect() != 0;
  g_state.conditions[kCarDet] = carrier ? 1 : 0;
  g_state.conditions[kNoCarDet] = carrier ? 0 : 1;

  if (ch >= 32 && ch <= 126) {
    // Moves 78 characters one place left and puts the new one at index 78; the terminator at index
    // 79 is not touched.
    std::memmove(g_state.receivedText, g_state.receivedText + 1, kScriptReceivedLength - 1);
    g_state.receivedText[kScriptReceivedLength - 1] = static_cast<char>(ch);
  }
  // Must come before the next statement is read, so that a match decides which line that is.
  runBackgroundScans();

  if (g_state.readyForNextLine > 0 && !readNextStatement()) return 0;
  const int result = g_scriptHandlers[g_state.command]();
  g_state.readyForNextLine = static_cast<int16_t>(result);
  if (result < 0) {
    // Skipped when the handler has closed the script itself, since there is nothing left to end.
    if (g_state.running) reportError(g_state.statement.name);
    return 0;
  }
  // The carrier is read anew because the handler may have changed the line, as a hang-up does.
  if (g_state.running && !g_state.ignoreCarrier && !carrierDetect()) closeScript(true);
  return 0;
}

bool scriptRunning() { return g_state.running; }

// Does nothing when no script runs, so handlers and error paths can call it without testing first.
void closeScript(bool showNotice) {
  if (!g_state.running) return;
  clear(g_state.labels);
  clear(g_state.returnStack);
  pc::dos::close(g_state.file);
  g_state.file = nullptr;
  if (showNotice) showInfo("Closing Script File", 15, 1, 7, 2);
  g_state.running = false;
  clearCriticalError();
}

const std::string& lastStartedScript() { return g_lastName; }

int32_t labelPosition(const char* label) {
  ScriptLabel item;
  rewind(g_state.labels);
  while (next(g_state.labels, &item))
    if (sameTextIgnoringCase(item.name, label)) return item.position;
  return -1;
}

// Only moves the file position; the script goes on there when the next line is read.
int jumpToLabel(const char* label) {
  const int32_t position = labelPosition(label);
  if (position < 0) return -1;
  return pc::dos::seek(g_state.file, position, 0) == 0 ? 1 : -1;
}

int jumpToLabelArgument(const char* argument) {
  char label[kScriptStringLength + 1];
  if (!scriptStringValue(argument, label)) return -1;
  return jumpToLabel(label);
}

bool scriptStringValue(const char* argument, char (&value)[kScriptStringLength + 1]) {
  value[0] = '\0';
  if (argument[0] == '"') {
    // The text is cut to 80 characters before the closing quote is looked for. That quote is
    // optional: "ATZ" with or without it gives ATZ.
    std::snprintf(value, sizeof value, "%s", argument + 1);
    const size_t length = std::strlen(value);
    if (length > 0 && value[length - 1] == '"') value[length - 1] = '\0';
    return true;
  }
  const int variable = scriptVariableIndex(argument);
  if (variable < 0) return false;
  std::snprintf(value, sizeof value, "%s", g_state.stringVars[variable].text);
  return true;
}

// The sign counts toward the width: at width 4, "12345" gives 1234 and "-1234" gives -123. Four
// characters also keep the result within 16 bits.
int scriptNumber(const char* argument, int width) {
  char cut[kScriptTextSize];
  std::snprintf(cut, sizeof cut, "%.*s", width, argument);
  return std::atoi(cut);
}

// A count below the start means midnight has passed: from 1573000 to 60 makes 60 + 1573040 -
// 1573000 = 100 ticks. Correct for spans shorter than a day.
uint32_t ticksSince(uint32_t start) {
  const uint32_t now = pc::biosTicks();
  return now >= start ? now - start : now + kTicksPerDay - start;
}

// Compares cross products in 64 bits instead of dividing, so nothing is rounded: 10 seconds need
// 15730400, which 182 ticks (15724800) miss and 183 ticks (15811200) reach.
bool ticksCoverSeconds(uint32_t ticks, int seconds) {
  if (seconds <= 0) return true;
  return uint64_t{ticks} * kSecondsPerDay >= uint64_t(seconds) * kTicksPerDay;
}

void wakeWhenSecondsCovered(uint32_t start, int seconds) {
  if (seconds <= 0) return;
  // Rounded up to match ticksCoverSeconds: 10 seconds give 183 ticks. Rounding down would wake the
  // wait one tick before it is over.
  const uint64_t ticks = (uint64_t(seconds) * kTicksPerDay + kSecondsPerDay - 1) / kSecondsPerDay;
  // Wraps at midnight as the clock does: start 1573000 plus 183 ticks becomes tick 143.
  pc::wakeAtTick(static_cast<uint32_t>((start + ticks) % kTicksPerDay));
}
