/*
 * Plays the far end of a COM port from memory. Received bytes wait in timed chunks that receive()
 * hands out one at a time, and transmitted bytes pile up until the test looks at them. Changes a
 * test makes to the input, the transmit limit or the pins set changed_ and call
 * pc::linesChanged(); nextEventUs() then reports time 0 until service() clears the flag.
 * ComPortRig installs such a line and restores the global clock, ports and interrupts afterwards.
 */
#include "support/pc_test_line.h"

#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"
#include "pc/backend/machine.h"

namespace pctest {

void TestLine::queueReceive(const std::string& bytes) { queueReceiveAt(0, bytes); }

void TestLine::queueReceive(const std::vector<uint8_t>& bytes) {
  queueReceiveAt(0, std::string(bytes.begin(), bytes.end()));
}

void TestLine::queueReceive(uint8_t byte) { queueReceiveAt(0, std::string(1, char(byte))); }

void TestLine::queueReceiveAt(uint64_t atUs, const std::string& bytes) {
  if (bytes.empty()) return;
  // Chunks keep the order of queueing, not of time: one with a late atUs holds back those behind
  // it, even if they are already due.
  queue_.push_back(Chunk{atUs, bytes});
  changed_ = true;
  pc::linesChanged();
}

size_t TestLine::pendingReceive() const {
  size_t n = 0;
  for (const auto& c : queue_) n += c.bytes.size();
  // offset_ counts only within the front chunk: chunks of 5 and 3 bytes with 2 taken leave 6.
  return n - offset_;
}

void TestLine::clearReceive() {
  queue_.clear();
  // Must go back to 0 with the queue, or pendingReceive() would subtract from an empty sum and
  // wrap around.
  offset_ = 0;
}

const std::string& TestLine::transmitted() const { return transmitted_; }

std::string TestLine::takeTransmitted() {
  std::string out;
  out.swap(transmitted_);
  return out;
}

void TestLine::limitTransmit(size_t bytes) {
  transmitBudget_ = bytes;
  changed_ = true;
  pc::linesChanged();
}

void TestLine::acceptAll() {
  transmitBudget_ = SIZE_MAX;
  changed_ = true;
  pc::linesChanged();
}

void TestLine::setModemStatus(uint8_t pins) {
  // Only the upper four bits are input levels; the lower four of a 16550's modem status are change
  // flags.
  pins_ = pins & 0xF0;
  changed_ = true;
  pc::linesChanged();
}

static uint8_t withPin(uint8_t pins, uint8_t pin, bool on) {
  return on ? uint8_t(pins | pin) : uint8_t(pins & ~pin);
}

void TestLine::setCts(bool on) { setModemStatus(withPin(pins_, pc::kCts, on)); }
void TestLine::setDsr(bool on) { setModemStatus(withPin(pins_, pc::kDsr, on)); }
void TestLine::setDcd(bool on) { setModemStatus(withPin(pins_, pc::kDcd, on)); }
void TestLine::setRi(bool on) { setModemStatus(withPin(pins_, pc::kRi, on)); }

void TestLine::setFormat(uint32_t bitsPerSecond, int dataBits, char parity, int stopBits) {
  bps_ = bitsPerSecond;
  dataBits_ = dataBits;
  parity_ = parity;
  stopBits_ = stopBits;
  ++formatChanges_;
}

void TestLine::setModemControl(bool dtr, bool rts) {
  dtr_ = dtr;
  rts_ = rts;
  ++modemControlChanges_;
}

void TestLine::setBreak(bool on) {
  // Counts only the switch from off to on, so repeating "on" adds nothing.
  if (on && !break_) ++breakCount_;
  break_ = on;
}

uint8_t TestLine::modemStatus() { return pins_; }

int TestLine::receive() {
  if (queue_.empty() || queue_.front().atUs > pc::monotonicMicros()) return -1;
  Chunk& c = queue_.front();
  uint8_t byte = uint8_t(c.bytes[offset_++]);
  // A used-up chunk goes at once, so the front chunk has at least one byte left whenever the queue
  // is not empty.
  if (offset_ == c.bytes.size()) {
    queue_.pop_front();
    offset_ = 0;
  }
  return byte;
}

bool TestLine::transmit(uint8_t byte) {
  if (transmitBudget_ == 0) return false;
  // SIZE_MAX stands for no limit and is never counted down. After limitTransmit(3), three bytes
  // pass and the fourth is refused.
  if (transmitBudget_ != SIZE_MAX) --transmitBudget_;
  transmitted_.push_back(char(byte));
  return true;
}

void TestLine::service(uint64_t nowUs) { changed_ = false; }

uint64_t TestLine::nextEventUs() const {
  if (changed_) return 0;
  // Only a chunk still in the future gives a time; one already due is left to receive().
  if (!queue_.empty() && queue_.front().atUs > pc::monotonicMicros()) return queue_.front().atUs;
  return pc::kNoEvent;
}

ComPortRig::ComPortRig(int index, bool realClock) : index_(index) {
  if (realClock)
    pc::useRealClock();
  else
    pc::useVirtualClock(pc::DateTime{2024, 1, 15, 12, 0, 0, 0, 1});
  pc::resetInterrupts();
  pc::installComPort(index_, &line);
}

ComPortRig::~ComPortRig() {
  // The ports go first: they were given a pointer to line, which is destroyed right after this
  // body.
  pc::removeAllComPorts();
  pc::resetInterrupts();
  pc::useRealClock();
}

uint16_t ComPortRig::base() const { return pc::kComAddresses[index_]; }
int ComPortRig::irq() const { return pc::kComIrqs[index_]; }
pc::Uart16550& ComPortRig::uart() const { return *pc::comPort(index_); }

}  // namespace pctest
