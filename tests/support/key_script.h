// The one key-script driver of the in-process tests: a script in the headless key-script
// syntax ({Enter}, {Alt-X}, {wait MS}, ...; see host/terminal/headless.h) plus {hold},
// offered one key at a time exactly when the program looks for one, as the headless
// terminal does: only while the keyboard buffer is empty, at least 20 ms of (virtual)
// time apart so a flush of typed-ahead keys takes none; {wait MS} holds the keys after
// it back until MS more milliseconds have passed; a key after {hold} is offered only
// when the program blocks reading a key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/ui_screen.h"

namespace keyscript {

// What the program gets when it still looks for keys after the script is used up, so
// that a test that went wrong ends.
enum class PastEnd {
  kEscOnWait,        // Esc whenever it blocks reading a key (and after long polling)
  kEscEverySecond,   // Esc once a second while it polls; a run that keeps asking aborts
  kNothing,          // nothing: the run must end by itself
};

struct Options {
  PastEnd pastEnd = PastEnd::kEscOnWait;
  uint64_t pollsPerEsc = 0;        // kEscOnWait: also Esc after this many polls (0: never)
  bool setShiftFlags = false;      // the scripted keys' shift flags reach the BIOS
  bool snapshots = false;          // keep the screen at the moment each key is offered
  void (*onPoll)() = nullptr;      // called at every keyboard poll
};

// Installs the driver as the keyboard's key source with these options, no keys yet.
void start(const Options& options);
void stop();
// Off: keys come only from what a test pushes itself; on again keeps the script.
void setActive(bool on);
void setPastEnd(PastEnd pastEnd);

// A new script (a test failure on a bad one); the earlier keys are dropped.
void setKeys(const std::string& script);
bool keysUsed();                 // every scripted key was read
int keysPastEnd();               // keys offered after the script ran out
const std::vector<uitest::Screen>& screensAtKeys();

}  // namespace keyscript
