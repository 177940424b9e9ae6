/*
 * Advances a CRC by one byte per call, using tables built from bitwise loops. No state is kept
 * here: the caller starts the register, passes it in and stores the result for the next byte.
 */
#include "transfer/crc.h"

#include <array>

namespace {

// Both tables are computed by the compiler and live in read-only data (512 and 1024 bytes).
constexpr std::array<uint16_t, 256> makeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}

constexpr std::array<uint32_t, 256> makeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = makeCrc16Table();
constexpr std::array<uint32_t, 256> kCrc32Table = makeCrc32Table();
static_assert(kCrc16Table[1] == 0x1021 && kCrc16Table[255] == 0x1EF0);
static_assert(kCrc32Table[1] == 0x77073096u);

}  // namespace

// The byte enters at the low end and reaches the table index two calls later: from 0, the bytes 01
// 00 00 give 0001, 0100, 1021.
uint16_t crc16Update(uint8_t byte, uint16_t crc) {
  return static_cast<uint16_t>(kCrc16Table[crc >> 8] ^ (crc << 8) ^ byte);
}

uint32_t crc32Update(uint8_t byte, uint32_t crc) {
  return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
