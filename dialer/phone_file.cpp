// Loading and saving the phone file.
#include <cstdio>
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

// Every entry's file record, in directory order.
std::string fileImage() {
  std::string bytes;
  RecordList& entries = phoneDirectory().entries;
  bytes.reserve(size_t(count(entries)) * kRecordBytes);
  savePosition(entries);
  rewind(entries);
  DirectoryEntry item;
  while (next(entries, &item)) bytes.append(reinterpret_cast<const char*>(&item), kRecordBytes);
  restorePosition(entries);
  return bytes;
}

// A file a save left complete: whole records, each with the format byte.
bool completePhoneFile(const std::string& path) {
  pc::dos::File* file = pc::dos::open(path, "rb");
  if (!file) return false;
  long size = pc::dos::length(file);
  bool complete = size > 0 && size % long(kRecordBytes) == 0;
  PhoneEntry record;
  while (complete && pc::dos::read(file, &record, kRecordBytes) == kRecordBytes)
    complete = record.formatByte == kPhoneFormatByte;
  complete = complete && !pc::dos::hasError(file);
  pc::dos::close(file);
  return complete;
}

}  // namespace

bool recoverPhoneFile(const char* path) {
  std::string target = trimRight(trimLeft(path));
  std::string folder = directoryPart(target);
  clearCriticalError();
  pc::dos::File* present = pc::dos::open(target, "rb");
  bool recovered = false;
  if (present) {
    pc::dos::close(present);
  } else if (pc::dos::dosError() == pc::dos::kErrNoEntry && !criticalErrorOccurred()) {
    // The newer list first: a save that was cut short after writing it.
    for (const char* name : {"PHONE.$$$", "PHONE.OLD"}) {
      std::string candidate = folder + name;
      if (!completePhoneFile(candidate) || pc::dos::rename(candidate, target) != 0) continue;
      char notice[64];
      std::snprintf(notice, sizeof notice, "Phone file restored from %s", name);
      showInfo(notice, 15, 1, 7, 2);
      recovered = true;
      break;
    }
  }
  clearCriticalError();
  return recovered;
}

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
  std::string bytes = fileImage();
  // The new list reaches the disk beside the old one, the old one becomes PHONE.OLD
  // without leaving its name, and the new one takes that name in one step.
  pc::dos::SafeSave result = pc::dos::saveFileSafely(target, bytes.data(), bytes.size(),
                                                      folder + "PHONE.$$$", folder + "PHONE.OLD");
  int error = pc::dos::dosError();
  bool saved = result == pc::dos::SafeSave::Saved;
  closeWindow();
  // A list that was not written stays marked changed, so the exit-time save retries.
  if (saved) phoneDirectory().changed = 0;
  else if (result == pc::dos::SafeSave::NotCreated && !criticalErrorOccurred()) showErrorCode(error);
  else showError("Error occurred! Phone List not saved!");
  clearCriticalError();
  return saved ? 1 : 0;
}
