#include "transfer/file_info_block.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "transfer/received_name.h"

namespace {

constexpr int kFieldLimit = 127;

// The name part of a path: the text after its last "\", "/" or ":".
const char* namePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The field starting at `at` up to a blank or NUL, at most kFieldLimit characters and
// never past the block; `at` moves to the character that ended it.
int fieldEnd(const uint8_t* block, int at) {
  int end = at;
  while (end < kFileInfoBlockSize && end - at < kFieldLimit && block[end] != ' ' && block[end] != 0) ++end;
  return end;
}

}  // namespace

void buildFileInfoBlock(TransferFile* file, const char* path, uint8_t* block) {
  std::memset(block, 0, kFileInfoBlockSize);
  char numbers[40];
  int numbersLength = std::snprintf(numbers, sizeof numbers, "%lu %lo 0 0",
                                    static_cast<unsigned long>(openFileLength(file)),
                                    static_cast<unsigned long>(openFileTime(file)));
  // The name keeps as much of itself as fits before the numbers and a final NUL.
  const char* name = namePart(path);
  int room = kFileInfoBlockSize - 1 - numbersLength - 1;
  int nameLength = static_cast<int>(std::strlen(name));
  if (nameLength > room) nameLength = room;
  std::memcpy(block, name, static_cast<size_t>(nameLength));
  std::memcpy(block + nameLength + 1, numbers, static_cast<size_t>(numbersLength));
  for (int i = 0; i < kFileInfoBlockSize; ++i)
    block[i] = static_cast<uint8_t>(std::tolower(block[i]));
}

int parseFileInfoBlock(const uint8_t* block, char* name, uint32_t& length, uint32_t& fileTime) {
  length = 0;
  fileTime = 0;
  int nameEnd = 0;
  while (nameEnd < kFileInfoBlockSize && block[nameEnd] != 0) ++nameEnd;
  confineReceivedName(reinterpret_cast<const char*>(block), static_cast<size_t>(nameEnd), name, 256);
  int first = block[0];
  if (nameEnd >= kFileInfoBlockSize) return first;

  int at = nameEnd + 1;
  int end = fieldEnd(block, at);
  for (int i = at; i < end && block[i] >= '0' && block[i] <= '9'; ++i)
    length = length * 10 + static_cast<uint32_t>(block[i] - '0');
  if (end >= kFileInfoBlockSize || block[end] == 0) return first;

  at = end + 1;
  end = fieldEnd(block, at);
  uint32_t value = 0;
  for (int i = at; i < end; ++i) {
    if (block[i] < '0' || block[i] > '7') return first;
    value = value * 8 + static_cast<uint32_t>(block[i] - '0');
  }
  fileTime = value;
  return first;
}
