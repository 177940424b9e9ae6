// Block protocols against a scripted far end: a block as a sender puts it on the wire,
// and a fixture with COM1 open at 115200 8N1 on a TestLine (carrier, CTS and DSR up) on
// the virtual clock, drive T: on a scratch directory.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "support/dos_temp_drive.h"
#include "support/pc_test_line.h"

namespace blocktest {

// SOH (128) or STX (1024), number, complement, `data` filled with Ctrl-Z to `size`, then
// CRC-16 (high byte first) or the checksum.
std::string frame(int number, std::string data, bool crc, size_t size);

// n letters from `first` on, a to z over and over (or A to Z).
std::string letters(size_t n, char first = 'a');

class BlockFarEnd : public dostest::TempDrive {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The far end sends `bytes` at `ms` milliseconds after the start.
  void at(uint64_t ms, const std::string& bytes);
  // What the far end has received, once the last reply has left the UART.
  std::string sent();

  std::unique_ptr<pctest::ComPortRig> rig_;
  uint64_t start_ = 0;
};

}  // namespace blocktest
