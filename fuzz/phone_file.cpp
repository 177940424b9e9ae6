// Any bytes as the phone file: loadPhoneFile keeps every whole record while each starts
// with the format byte, else stops with one template entry; the list stays consistent,
// each entry's texts end within their widths, and nothing is marked.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/host_backends.h"
#include "common/phone_entry.h"
#include "dialer/phone_directory.h"
#include "headless_drive.h"

namespace {

using fuzzcheck::require;

PhoneEntry g_template;

// Links, ordinals and count agree from head to tail.
void requireConsistent(const RecordList& list, int32_t expectedCount) {
  require(list.count == expectedCount && count(list) == expectedCount);
  require(list.itemSize == sizeof(DirectoryEntry));
  const RecordNode* previous = nullptr;
  int32_t seen = 0;
  for (const RecordNode* node = list.head; node; previous = node, node = node->next) {
    require(node->prev == previous);
    require(node->ordinal == ++seen);
    require(seen <= expectedCount);
    DirectoryEntry entry;
    std::memcpy(&entry, node->data, sizeof entry);
    require(entry.formatByte == kPhoneFormatByte);
    require(entry.marked == 0);
    fuzzcheck::requireTextsTerminated(entry);
  }
  require(list.tail == previous && seen == expectedCount);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::setUpHeadlessDrive("VORTEL.PHN");
  setPhoneEntryDefaults(g_template);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzcheck::writeHeadlessFile(data, size);

  // Bad format: the first whole record whose first byte is not the format byte.
  const size_t records = size / sizeof(PhoneEntry);
  bool bad = false;
  for (size_t i = 0; i < records && !bad; ++i) bad = data[i * sizeof(PhoneEntry)] != kPhoneFormatByte;

  int result = loadPhoneFile("T:\\VORTEL.PHN", g_template);
  require(result == (bad ? 1 : 0));
  requireConsistent(phoneDirectory().entries, bad ? 1 : static_cast<int32_t>(records));
  require(phoneDirectory().selectedNode == phoneDirectory().entries.head);
  require(phoneDirectory().markedCount == 0);
  if (!bad && records > 0) {  // the last record is the file's own, less unterminated texts
    DirectoryEntry last;
    std::memcpy(&last, phoneDirectory().entries.tail->data, sizeof last);
    const uint8_t* stored = data + (records - 1) * sizeof(PhoneEntry);
    require(std::memcmp(&last, stored, offsetof(PhoneEntry, name)) == 0);
    require(last.baudIndex == stored[offsetof(PhoneEntry, baudIndex)]);
  }
  releasePhoneDirectory();
  return 0;
}
