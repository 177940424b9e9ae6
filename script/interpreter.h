// The interpreter's state and the services the command handlers share with it.
#pragma once
#include <cstdint>

#include "common/config_record.h"
#include "common/phone_entry.h"
#include "common/script_reader.h"
#include "dialer/record_list.h"
#include "pc/dos.h"

constexpr int kScriptVariables = 10;
constexpr int kScriptStringLength = 80;
constexpr int kScriptReceivedLength = 79;

enum ScriptCondition : int { kTranStat, kCarDet, kNoCarDet, kSuccess, kConditionCount };

#pragma pack(push, 1)
struct ScriptLabel {
  char name[kScriptLabelLength + 1];
  int32_t position;              // file position of the line after the label
};
#pragma pack(pop)
static_assert(sizeof(ScriptLabel) == 13);

struct ScriptString {
  char text[kScriptStringLength + 1];
  int32_t scanPosition;          // nonzero: a background scan jumps there
};

struct ScriptState {
  bool running;
  pc::dos::File* file;
  int16_t readyForNextLine;      // > 0 read the next line, 0 call the handler again
  int command;                   // index of the statement's command in the table
  bool statementRejected;        // the last line read was no valid statement
  ScriptStatement statement;
  RecordList labels;             // ScriptLabel items in file order
  RecordList returnStack;        // int32_t file positions
  ScriptString stringVars[kScriptVariables];
  int16_t flags[kScriptVariables];
  char receivedText[kScriptReceivedLength + 1];  // newest printable character last
  bool localEcho;
  bool ignoreCarrier;
  int16_t conditions[kConditionCount];
  int32_t waitStart;             // ticks; -1 = no WAITFOR pending
  int16_t waitSeconds;
  ConfigRecord* configuration;
  PhoneEntry* activeEntry;
};

// The one interpreter state.
ScriptState& scriptState();

// The file position a label (any letter case; the first of equal names) marks, -1
// when there is none.
int32_t labelPosition(const char* label);
// Jumps to the label (any letter case): 1 found, -1 not found.
int jumpToLabel(const char* label);
// The jump to the label a string argument names; -1 also for an invalid form.
int jumpToLabelArgument(const char* argument);
// The value of a string argument ("text" or S0..S9); false for any other form, and
// `value` is then empty.
bool scriptStringValue(const char* argument, char (&value)[kScriptStringLength + 1]);
// The argument cut to `width` characters, read as a decimal number (0 when not one).
int scriptNumber(const char* argument, int width);

// Ticks of the time-of-day clock since `start`, across midnight.
uint32_t ticksSince(uint32_t start);
// Whether `ticks` cover `seconds` whole seconds.
bool ticksCoverSeconds(uint32_t ticks, int seconds);
// A timed wait that started at tick `start` tells the idle sleeper when its `seconds`
// are up, so it is not woken at every tick in between.
void wakeWhenSecondsCovered(uint32_t start, int seconds);
