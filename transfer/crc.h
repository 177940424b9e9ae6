// CRC-16/XMODEM and CRC-32 by constant tables, one look-up per byte.
#pragma once
#include <cstdint>

// Polynomial 0x1021, most significant bit first, start 0. A sender feeds the data and
// two zero bytes and sends the result high byte first; a receiver feeds the data and
// both check bytes and accepts a result of 0.
uint16_t crc16Update(uint8_t byte, uint16_t crc);

// Reflected polynomial 0xEDB88320, start 0xFFFFFFFF. A sender sends the complement of
// the final value, low byte first; a receiver feeds the data and the four check bytes
// and accepts when the register equals kCrc32Residue.
uint32_t crc32Update(uint8_t byte, uint32_t crc);
constexpr uint32_t kCrc32Residue = 0xDEBB20E3u;
