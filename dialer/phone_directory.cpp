#include "dialer/phone_directory.h"

#include <cstring>

#include "ui/message_box.h"

namespace {

constexpr PhoneDirectory kNewDirectory = {
    {nullptr, sizeof(DirectoryEntry), 0, nullptr, nullptr, nullptr, 0},
    nullptr, nullptr, nullptr, 1, 1, 0, 0, 0, {}, 0, 0};

// The start-up load sets connectTime: the clock is not available to static start-up.
PhoneDirectory g_directory = kNewDirectory;

}  // namespace

PhoneDirectory& phoneDirectory() { return g_directory; }

void releasePhoneDirectory() {
  clear(g_directory.entries);
  g_directory = kNewDirectory;
}

DirectoryEntry unmarkedEntry(const PhoneEntry& entry) {
  DirectoryEntry item{};
  static_cast<PhoneEntry&>(item) = entry;
  item.marked = 0;
  return item;
}

bool currentEntry(DirectoryEntry& entry) { return getCurrent(g_directory.entries, &entry) == 1; }

void storeCurrentEntry(const DirectoryEntry& entry) { replaceCurrent(g_directory.entries, &entry); }

int addEntry(const PhoneEntry& templateEntry) {
  PhoneDirectory& d = g_directory;
  if (count(d.entries) >= kMaxAddedEntries) {
    showError("Maximum Phone Records Reached");
    return 0;
  }
  DirectoryEntry item = unmarkedEntry(templateEntry);
  if (!insertAfterCurrent(d.entries, &item)) {
    showError("Not enough memory to add new record!");
    return 0;
  }
  d.selectedOrdinal = currentOrdinal(d.entries);
  d.selectedNode = d.entries.current;
  // Keep the new entry on the page when the highlight was on the last row.
  if (!d.topOfPage) d.topOfPage = d.entries.head;
  else if (d.selectedRow >= kListRows && d.topOfPage->next) d.topOfPage = d.topOfPage->next;
  d.changed = 1;
  return 1;
}
