#include "support/serial_line_rig.h"

#include <unistd.h>

#include <chrono>
#include <fstream>

#include "host/lines/lines.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/interrupts.h"
#include "pc/io.h"
#include "pc/backend/machine.h"
#include "serial/uart_driver.h"

namespace serialtest {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRealLimit = std::chrono::seconds(40);
constexpr uint16_t kModemControl = 0x3FC;

}  // namespace

std::string allByteValues(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i + i / 256 * 37) & 0xFF);
  return s;
}

void SerialLineRig::SetUp() {
  pc::resetInterrupts();
  pc::useVirtualClock(pc::DateTime{2024, 3, 1, 12, 0, 0, 0, 5});
  temp_ = std::make_unique<testsupport::TempDir>("vortel-serial");
  dir_ = temp_->path();
}

void SerialLineRig::TearDown() {
  stop();
  pc::useRealClock();
  temp_.reset();
}

void SerialLineRig::stop() {
  shutdownPort();
  setCtsRtsEnabled(0); setDsrDtrEnabled(0); setXonXoffEnabled(0);
  pc::installComPort(0, nullptr);
  line_.reset();
}

void SerialLineRig::start(const std::string& farEnd) {
  std::string error;
  line_ = host::makeLine(farEnd, error);
  ASSERT_TRUE(line_) << error;
  pc::installComPort(0, line_.get());
  // RTS/CTS as a program would have it: the far end may answer faster than the program
  // gets round to reading (a far end that is slow to take bytes stalls the pump).
  setCtsRtsEnabled(1);
  PortSettings s{0, 8, 8, 0, 1};
  ASSERT_EQ(openPort(s), 0);
  setPortParameters(s);
  pc::outPort(kModemControl, pc::inPort(kModemControl) | 0x03);
}

std::string SerialLineRig::writeFile(const std::string& name, const std::string& data) {
  std::filesystem::path p = dir_ / name;
  std::ofstream(p, std::ios::binary).write(data.data(), std::streamsize(data.size()));
  return p.string();
}

bool SerialLineRig::waitForText(const std::string& text, std::string* seen) {
  std::string got;
  auto end = Clock::now() + std::chrono::seconds(10);
  while (got.find(text) == std::string::npos && Clock::now() < end) {
    int c = readByte();
    if (c < 0) pc::idleWait();
    else got += static_cast<char>(c);
  }
  if (seen) *seen = got;
  return got.find(text) != std::string::npos;
}

std::string SerialLineRig::sendAndCollect(const std::string& data, size_t expect) {
  std::string got;
  size_t sent = 0;
  auto end = Clock::now() + kRealLimit;
  while ((sent < data.size() || got.size() < expect) && Clock::now() < end) {
    bool moved = false;
    // A far end that is slow to take bytes leaves them queued; never overfill the ring.
    if (sent < data.size() && transmitCount() < 64) {
      sendByte(static_cast<uint8_t>(data[sent++]));
      moved = true;
    } else if (transmitCount() > 0) {
      pumpTransmit();
    }
    for (int c; (c = readByte()) >= 0; moved = true) got += static_cast<char>(c);
    if (!moved) pc::idleWait();
  }
  return got;
}

std::string SerialLineRig::readWithPauses(size_t expect, void (*pause)()) {
  std::string got;
  auto end = Clock::now() + kRealLimit;
  size_t nextPause = expect / 4;
  while (got.size() < expect && Clock::now() < end) {
    if (nextPause && got.size() >= nextPause) {
      nextPause = nextPause + expect / 4 < expect ? nextPause + expect / 4 : 0;
      // Two seconds of wire time, and a little real time so the far end runs ahead.
      auto realEnd = Clock::now() + std::chrono::milliseconds(300);
      uint64_t wireEnd = pc::monotonicMicros() + 2'000'000;
      while (pc::monotonicMicros() < wireEnd || Clock::now() < realEnd) pc::idleWait();
      pause();
    }
    int c = readByte();
    if (c < 0) pc::idleWait();
    else got += static_cast<char>(c);
  }
  return got;
}

}  // namespace serialtest
