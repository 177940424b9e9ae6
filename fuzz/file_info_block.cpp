// Any 128 bytes as a received file-information block (and any bytes as a received name):
// parsing reads nothing past the block, and the name it gives is empty or one component
// that cannot leave the download directory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "checks.h"
#include "transfer/file_info_block.h"
#include "transfer/received_name.h"

namespace {

using fuzzcheck::require;

void requireConfined(const char* name, size_t size) {
  size_t n = strnlen(name, size);
  require(n < size);
  require(std::strpbrk(name, "/\\:") == nullptr);
  require(std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0);
  if (n > 0) require(name[0] != ' ' && name[n - 1] != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly one block on the heap, so a read past it is caught.
  uint8_t* block = new uint8_t[kFileInfoBlockSize];
  std::memset(block, 0, kFileInfoBlockSize);
  std::memcpy(block, data, size < kFileInfoBlockSize ? size : kFileInfoBlockSize);
  char name[256];
  uint32_t length = 0, time = 0;
  int first = parseFileInfoBlock(block, name, length, time);
  require(first == block[0]);
  requireConfined(name, sizeof name);
  delete[] block;

  char shortName[16];
  bool kept = confineReceivedName(reinterpret_cast<const char*>(data), size, shortName, sizeof shortName);
  requireConfined(shortName, sizeof shortName);
  require(kept == (shortName[0] != 0));
  return 0;
}
