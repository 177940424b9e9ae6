// The headless terminal: the screen stays in video memory, keys come from a key
// script, and the screen is written to files at {dump} and at the end.
//
// Key script: characters are typed as they stand (UTF-8, taken into code page 437);
// line breaks are ignored; "{{" types "{". Tokens in braces (names in any letter case):
//   keys     {Enter} {Esc} {Tab} {BS} {Up} {Down} {Left} {Right} {Home} {End} {PgUp}
//            {PgDn} {Ins} {Del} {F1}..{F12}, with modifiers joined by "-": {Shift-F1},
//            {Ctrl-F1}, {Alt-F1}, {Alt-A}..{Alt-Z}, {Ctrl-A}..{Ctrl-Z}, {Shift-Tab},
//            {Ctrl-Home}, {Ctrl-End}, {Ctrl-Left}, {Ctrl-Right}, {Alt-1}, ...
//   {wait MS}      pause MS milliseconds
//   {until TEXT}   wait until TEXT is on the screen; after 10 s the run ends with exit
//                  status 3, a message and the screen written
//   {quiet MS}     wait until the screen has not changed for MS milliseconds; after
//                  10 s of changes the run ends as for {until}
//   {dump}         write the --screen and --attrs files now
//   {dump NAME}    write the screen to NAME and the attributes to NAME.attrs
// A key is offered only when the keyboard buffer is empty and the program looks for
// one, at most one key per 20 ms; the other steps wait until the keys before them
// have been taken.
//
// Screen file: 25 lines of 80 UTF-8 characters, each ended by "\n". Attribute file:
// 25 lines of 80 attributes as two upper-case hex digits each, no separators (160
// characters), each ended by "\n".
#pragma once
#include <string>
#include <vector>

#include "host/terminal/keys.h"
#include "host/options.h"

namespace host {

struct ScriptStep {
  enum Kind { Key, Wait, Until, Quiet, Dump } kind;
  KeyCode key;
  unsigned milliseconds = 0;  // Wait, Quiet
  std::string text;          // Until: the text; Dump: the file name (empty: --screen/--attrs)
};

// False with error naming the offending token.
bool parseKeyScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error);

// The screen and attributes in the file formats above.
std::string screenText();
std::string attributeText();

bool startHeadless(const Options& options, std::string& error);
// Writes the --screen/--attrs files (once; later calls do nothing).
void writeFinalScreen();
void stopHeadless();
bool headlessActive();

void countHeadlessBell();
unsigned headlessBellCount();

}  // namespace host
