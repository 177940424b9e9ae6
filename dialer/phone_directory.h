// The dialing directory: one PhoneDirectory for the whole run, its entries in a record
// list, and the phone file (a headerless sequence of 174-byte PhoneEntry records).
#pragma once
#include <cstdint>
#include <type_traits>

#include "common/phone_entry.h"
#include "dialer/record_list.h"

// A directory item: the file record followed by the in-memory mark.
#pragma pack(push, 1)
struct DirectoryEntry : PhoneEntry {
  uint8_t marked;                // 1 = marked for dialing; never written to the file
};
#pragma pack(pop)
static_assert(sizeof(DirectoryEntry) == 175);
static_assert(std::is_trivially_copyable_v<DirectoryEntry>);

constexpr uint8_t kPhoneFormatByte = 6;
constexpr int kListRows = 15;    // rows of the dial screen's list window
constexpr int32_t kMaxAddedEntries = 101;

struct PhoneDirectory {
  RecordList entries;            // items of sizeof(DirectoryEntry)
  RecordNode* topOfPage;         // entry on the first row of the list window
  RecordNode* bottomOfPage;      // where the cursor rests after a page is drawn
  RecordNode* selectedNode;      // the highlighted entry
  uint16_t selectedOrdinal;
  uint16_t selectedRow;          // window row (from 1) of the highlighted entry
  int16_t markedCount;           // never below 0
  uint16_t changed;              // entries changed since the file was last written
  int64_t connectTime;           // calendar seconds when the last call connected
  DirectoryEntry activeEntry;    // the entry of the current or last call
  uint16_t dialRequest;          // dial the marked entries at the next idle pass
  uint16_t dialScreenPending;    // reopen the dial screen once the call has ended
};

// The one directory of the run.
PhoneDirectory& phoneDirectory();

// 0 = loaded or absent (a template entry then), 1 = unreadable (bad format or a critical
// error; one template entry). A zero-length file gives an empty directory.
int loadPhoneFile(const char* path, const PhoneEntry& templateEntry);
// Writes every entry to PHONE.$$$ beside `path` and commits it to the disk, makes the old
// file PHONE.OLD while it keeps its name, then puts the new one in its place in one
// step: a crash at any moment leaves `path` holding the old or the new list in full.
// 1 = written (`changed` cleared), 0 = not written (`changed` kept, the error shown).
int savePhoneFile(const char* path);
// Start-up: when the phone file is missing but a save left a complete PHONE.$$$ (first)
// or PHONE.OLD beside it, that file takes the phone file's name again and a notice says
// so. True when a file was restored.
bool recoverPhoneFile(const char* path);
// A copy of the template after the cursor, made the highlighted entry; sets `changed`.
// 1 = added, 0 = refused (limit reached or no memory; the error shown).
int addEntry(const PhoneEntry& templateEntry);
// Frees every entry and makes the directory as new (program end, and the reset of tests).
void releasePhoneDirectory();

// The cursor entry, and storing one back over it.
bool currentEntry(DirectoryEntry& entry);
void storeCurrentEntry(const DirectoryEntry& entry);
// A directory item made from a file record or the template: not marked.
DirectoryEntry unmarkedEntry(const PhoneEntry& entry);
