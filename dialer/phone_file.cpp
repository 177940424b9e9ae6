// Loading and saving the phone file.
#include <cstring>
#include <string>

#include "dialer/phone_directory.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr size_t kRecordBytes = sizeof(PhoneEntry);

// Everything up to and including the last "\" or ":" of the path.
std::string directoryPart(const std::string& path) {
  size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A record from a file may lack the NUL of a text field; every reader relies on it.
void terminateTextFields(PhoneEntry& e) {
  e.name[sizeof e.name - 1] = 0;
  e.number[sizeof e.number - 1] = 0;
  e.scriptName[sizeof e.scriptName - 1] = 0;
  e.logonName[sizeof e.logonName - 1] = 0;
  e.password[sizeof e.password - 1] = 0;
  e.lastCallDate[sizeof e.lastCallDate - 1] = 0;
  e.lastCallTime[sizeof e.lastCallTime - 1] = 0;
  e.reserved124[sizeof e.reserved124 - 1] = 0;
}

void insertOrStop(RecordList& entries, const DirectoryEntry& item) {
  if (!insertAfterCurrent(entries, &item)) fatalOutOfMemory();
}

enum class WriteResult { Written, NotCreated, Failed };

// Writes every entry's file record to a new file.
WriteResult writeEntries(const std::string& path) {
  pc::dos::File* file = pc::dos::open(path, "wb");
  if (!file) return WriteResult::NotCreated;
  RecordList& entries = phoneDirectory().entries;
  savePosition(entries);
  rewind(entries);
  bool ok = true;
  DirectoryEntry item;
  while (ok && next(entries, &item)) {
    ok = pc::dos::write(file, &item, kRecordBytes) == kRecordBytes && !criticalErrorOccurred();
  }
  restorePosition(entries);
  if (pc::dos::close(file) != 0) ok = false;
  return ok && !criticalErrorOccurred() ? WriteResult::Written : WriteResult::Failed;
}

}  // namespace

int loadPhoneFile(const char* path, const PhoneEntry& templateEntry) {
  PhoneDirectory& d = phoneDirectory();
  if (d.connectTime == 0) d.connectTime = pc::calendarSeconds();
  clear(d.entries);
  clearCriticalError();
  // Reading is all a load needs, so a read-only phone file loads too.
  pc::dos::File* file = pc::dos::open(trimRight(path), "rb");
  bool absent = file == nullptr, unreadable = false;
  if (file) {
    PhoneEntry record;
    while (pc::dos::read(file, &record, kRecordBytes) == kRecordBytes) {
      if (criticalErrorOccurred()) break;
      if (record.formatByte != kPhoneFormatByte) {
        showError("Bad Dialing List format!");
        unreadable = true;
        break;
      }
      terminateTextFields(record);
      insertOrStop(d.entries, unmarkedEntry(record));
    }
    if (criticalErrorOccurred()) unreadable = true;
    pc::dos::close(file);
  }
  if (absent) showInfo("No phone file found... Creating...", 15, 1, 7, 2);
  if (absent || unreadable) {
    clear(d.entries);
    insertOrStop(d.entries, unmarkedEntry(templateEntry));
  }
  clearCriticalError();
  rewind(d.entries);
  d.topOfPage = d.selectedNode = d.entries.head;
  d.selectedOrdinal = 1;
  d.selectedRow = 1;
  d.markedCount = 0;
  return unreadable ? 1 : 0;
}

int savePhoneFile(const char* path) {
  clearCriticalError();
  openMessage("Updating Phone File", 15, 1, 7, 2);
  std::string target = trimRight(trimLeft(path));
  std::string folder = directoryPart(target);
  std::string backup = folder + "PHONE.OLD", temporary = folder + "PHONE.$$$";

  // The new list is complete on disk before the old one is touched.
  pc::dos::remove(temporary);
  WriteResult written = writeEntries(temporary);
  int error = pc::dos::dosError();
  bool saved = written == WriteResult::Written;
  if (!saved) {
    pc::dos::remove(temporary);
  } else {
    pc::dos::remove(backup);
    bool moved = pc::dos::rename(target, backup) == 0;
    if (pc::dos::rename(temporary, target) != 0) {
      saved = false;
      if (moved) pc::dos::rename(backup, target);  // the old list back in its place
    }
  }
  closeWindow();
  // A list that was not written stays marked changed, so the exit-time save retries.
  if (saved) phoneDirectory().changed = 0;
  else if (written == WriteResult::NotCreated && !criticalErrorOccurred()) showErrorCode(error);
  else showError("Error occurred! Phone List not saved!");
  clearCriticalError();
  return saved ? 1 : 0;
}
