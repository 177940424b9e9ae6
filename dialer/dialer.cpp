// The dialer's front ends: the directory's marked or highlighted entries, a number typed
// by hand, and the last call again.
#include "dialer/dialer.h"

#include <cstring>

#include "common/padded_text.h"
#include "script/script_state.h"
#include "services/date_time.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr int kValueColor = 11;

int clockFlags(const ConfigRecord& config) { return kTimeSeconds | (config.clock12Hour ? kTime12Hour : 0); }

void writeTry(int number) {
  writeAt(4, 5, -1, "Try # ");
  writeAt(10, 5, kValueColor, formatIntRight(number, 1));
}

// The status value sits in column 33 because its 13-character label starts at 20; writeTry
// likewise puts its number at 10, behind a 6-character label at 4.
void writeDialHeader(const ConfigRecord& config) {
  writeClock(4, 7, "Dialing started at:", clockFlags(config), kValueColor);
  writeAt(20, 5, -1, "Last Status: ");
  writeAt(33, 5, kValueColor, "None Yet");
}

void decreaseMarked() {
  if (phoneDirectory().markedCount > 0) --phoneDirectory().markedCount;
}

void startEntryScript(const PhoneEntry& entry) {
  if (!isBlank(entry.scriptName)) startScript(trimBoth(entry.scriptName));
}

// The next marked entry after the cursor, wrapping to the first entry once.
bool findNextMarked(RecordList& entries, DirectoryEntry& work) {
  // Two passes are needed because the search starts after the current entry. With the list on
  // entry 5 of 8 and a mark on 2 alone, the first pass reads 6 to 8, the rewind goes back to the
  // start, and the second pass finds 2. An entry that is the sole marked one is found again the
  // same way.
  for (int pass = 0; pass < 2; ++pass) {
    while (next(entries, &work))
      if (work.marked) return true;
    rewind(entries);
  }
  return false;
}

// Leaves the window open on both returns, because dialFromDirectory closes it. After a connection
// the list still stands on the entry that answered, with its data in work.
int dialMarkedEntries(ConfigRecord& config, DirectoryEntry& work) {
  PhoneDirectory& d = phoneDirectory();
  openWindow(5, 7, 76, 19, {.frameStyle = 3, .frameColor = 8, .backColor = 1, .foreColor = 7}, "Dial");
  writeDialHeader(config);
  writeAt(15, 10, -1, "Hit ESC to quit dialing,");
  writeAt(40, 10, -1, "'N' for next number,");
  writeAt(15, 11, -1, "or 'D' to delete number from list.");
  rewind(d.entries);
  int outcome = 0;
  for (int tryNumber = 1; outcome != kDialConnected && outcome != kDialQuit; ++tryNumber) {
    writeTry(tryNumber);
    if (!findNextMarked(d.entries, work)) {
      showError("No more numbers to dial");
      return kDialQuit;
    }
    outcome = dialOnce(work, config);
    if (!work.marked) {  // D took it off the list of numbers to dial
      // work is a copy, so the cleared mark has to be written back, or a later round would find
      // the entry again.
      storeCurrentEntry(work);
      if (d.markedCount <= 0) outcome = kDialQuit;
      else --d.markedCount;
    }
  }
  return outcome;
}

// Needs the list to stand on the dialed entry, since storeCurrentEntry writes work there. The
// mark, date, time and count are all set before that store, so they reach the list together.
void recordConnection(DirectoryEntry& work, uint8_t& localEcho) {
  if (work.marked) {
    work.marked = 0;
    decreaseMarked();
  }
  // Stored in fixed forms whatever the user's settings are; restyleDate and restyleTime convert
  // them for display.
  setPaddedText(work.lastCallDate, todayString(kDateYYMMDD));
  setPaddedText(work.lastCallTime, clockString(0));
  ++work.callCount;
  phoneDirectory().changed = 1;
  localEcho = work.localEcho;
  storeCurrentEntry(work);
  startEntryScript(work);
}

}  // namespace

int dialRepeatedly(DirectoryEntry& entry, ConfigRecord& config, int maxTries) {
  openWindow(5, 7, 76, 18, {.frameStyle = 3, .frameColor = 8, .backColor = 1, .foreColor = 7}, "Dial");
  writeDialHeader(config);
  writeAt(25, 10, -1, "Hit ESC to quit dialing.");
  int outcome = 0;
  for (int tryNumber = 1;; ++tryNumber) {
    writeTry(tryNumber);
    outcome = dialOnce(entry, config);
    // The last allowed failure becomes kDialQuit: with maxTries 3, a third attempt without a
    // connection ends the loop. With 0 this test is never true.
    if (maxTries > 0 && tryNumber >= maxTries && outcome != kDialConnected) outcome = kDialQuit;
    if (outcome == kDialConnected || outcome == kDialQuit) break;
  }
  // Clearing the mark here also keeps recordConnection from lowering markedCount a second time for
  // the same entry.
  if (outcome == kDialConnected && entry.marked) {
    entry.marked = 0;
    decreaseMarked();
  }
  return outcome;
}

void dialFromDirectory(ConfigRecord& config, uint8_t& localEcho) {
  PhoneDirectory& d = phoneDirectory();
  // Taken down before the empty-list return, so a request is used up even when there is nothing to
  // dial.
  d.dialRequest = 0;
  if (count(d.entries) == 0) return;
  if (d.selectedNode) d.entries.current = d.selectedNode;
  DirectoryEntry work;
  currentEntry(work);
  savePosition(d.entries);
  int outcome = d.markedCount == 0 ? dialRepeatedly(work, config, 0) : dialMarkedEntries(config, work);
  if (outcome == kDialConnected) recordConnection(work, localEcho);
  // Read before restorePosition, while the list still stands where dialing left it. quickRedial
  // later dials this copy.
  currentEntry(d.activeEntry);
  restorePosition(d.entries);
  closeWindow();
  cursorNormal();
}

int manualDial(ConfigRecord& config, int maxTries) {
  DirectoryEntry work = unmarkedEntry(config.defaultPhoneEntry);
  setPaddedText(work.name, "Manually Entered Number  ");
  setPaddedText(work.number, "");
  openWindow(10, 12, 63, 16, {.frameStyle = 2, .frameColor = 15, .backColor = 1, .foreColor = 7}, "Manual Dial");
  writeAt(4, 3, -1, "Enter phone number:");
  gotoXY(24, 3);
  int typed = editLine(work.number, 25, false);
  closeWindow();
  if (!typed) return kDialQuit;
  work.marked = 0;
  int outcome = dialRepeatedly(work, config, maxTries);
  // Kept whatever the outcome, so quickRedial can repeat a typed number that did not connect.
  phoneDirectory().activeEntry = work;
  closeWindow();
  cursorNormal();
  return outcome;
}

// Works on activeEntry, a copy and not a list node, so the directory's call date and count stay as
// they are. The early return comes before any window is opened and therefore skips closeWindow.
void quickRedial(ConfigRecord& config, uint8_t& localEcho) {
  DirectoryEntry& entry = phoneDirectory().activeEntry;
  if (isBlank(entry.number)) {
    showError("No number to redial!");
    return;
  }
  if (dialRepeatedly(entry, config, 0) == kDialConnected) {
    localEcho = entry.localEcho;
    startEntryScript(entry);
  }
  closeWindow();
  cursorNormal();
}
