/*
 * Builds protocol blocks byte by byte and plays the far end of a simulated serial line. SetUp
 * raises the line signals, opens the port and then takes start_, the zero point of the times given
 * to at(), so at() has to follow SetUp.
 */
#include "support/block_far_end.h"

#include "pc/backend/clock.h"
#include "serial/uart_driver.h"
#include "transfer/crc.h"

namespace blocktest {

std::string frame(int number, std::string data, bool crc, size_t size) {
  // Data longer than size is cut here too, so the block carries exactly size bytes.
  data.resize(size, '\x1A');
  std::string f;
  f += size == 1024 ? '\x02' : '\x01';
  // Both bytes keep the low eight bits, so 256 goes out as 0x00 with 255 - 256 = -1 as 0xFF.
  f += static_cast<char>(number);
  f += static_cast<char>(255 - number);
  f += data;
  if (crc) {
    uint16_t c = 0;
    for (unsigned char ch : data) c = crc16Update(ch, c);
    c = crc16Update(0, crc16Update(0, c));
    f += static_cast<char>(c >> 8);
    f += static_cast<char>(c & 0xFF);
  } else {
    unsigned sum = 0;
    for (unsigned char ch : data) sum += ch;
    f += static_cast<char>(sum & 0xFF);
  }
  return f;
}

std::string letters(size_t n, char first) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
  return s;
}

void BlockFarEnd::SetUp() {
  TempDrive::SetUp();
  rig_ = std::make_unique<pctest::ComPortRig>();
  rig_->line.setDcd(true);
  rig_->line.setCts(true);
  rig_->line.setDsr(true);
  PortSettings s{0, 8, 8, 0, 1};
  ASSERT_EQ(openPort(s), 0);
  setPortParameters(s);
  start_ = pc::monotonicMicros();
}

void BlockFarEnd::TearDown() {
  shutdownPort();
  rig_.reset();
  TempDrive::TearDown();
}

void BlockFarEnd::at(uint64_t ms, const std::string& bytes) {
  rig_->line.queueReceiveAt(start_ + ms * 1000, bytes);
}

std::string BlockFarEnd::sent() {
  waitTransmitterIdle();
  pc::delayMs(5);
  return rig_->line.transmitted();
}

}  // namespace blocktest
