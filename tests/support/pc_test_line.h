// A scripted far end for a COM port in tests: the test queues the bytes the UART will
// receive (now or from a given virtual time), reads what the UART transmitted, sets the
// modem-status inputs and sees DTR, RTS, break and the character format the program
// programmed. ComPortRig puts one on COM1 (or another port) on the virtual clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include "pc/backend/clock.h"
#include "pc/backend/line.h"
#include "pc/backend/uart16550.h"

namespace pctest {

class TestLine : public pc::Line {
 public:
  // --- Far end -> UART ----------------------------------------------------------------
  // Bytes the UART receives, in order, at the programmed wire rate.
  void queueReceive(const std::string& bytes);
  void queueReceive(const std::vector<uint8_t>& bytes);
  void queueReceive(uint8_t byte);
  // The same, but offered only from pc::monotonicMicros() >= atUs on.
  void queueReceiveAt(uint64_t atUs, const std::string& bytes);
  size_t pendingReceive() const;            // queued bytes the UART has not taken yet
                                            // (bytes on the wire count as taken)
  void clearReceive();

  // --- UART -> far end ----------------------------------------------------------------
  const std::string& transmitted() const;   // every byte transmitted so far
  std::string takeTransmitted();            // ... and forget them
  // Accept `bytes` more transmitted bytes, then refuse (transmit() returns false) until
  // the limit is raised again; acceptAll() lifts it.
  void limitTransmit(size_t bytes);
  void acceptAll();

  // --- Modem-status inputs (pc::kCts, kDsr, kRi, kDcd) ----------------------------------
  void setModemStatus(uint8_t pins);
  void setCts(bool on);
  void setDsr(bool on);
  void setDcd(bool on);
  void setRi(bool on);
  uint8_t pins() const { return pins_; }

  // --- What the program programmed ------------------------------------------------------
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }
  bool breakOn() const { return break_; }
  int breakCount() const { return breakCount_; }    // times break was switched on
  uint32_t bitsPerSecond() const { return bps_; }
  int dataBits() const { return dataBits_; }
  char parity() const { return parity_; }           // 'N' 'O' 'E' 'M' 'S'
  int stopBits() const { return stopBits_; }
  int formatChanges() const { return formatChanges_; }
  int modemControlChanges() const { return modemControlChanges_; }

  // --- pc::Line -------------------------------------------------------------------------
  void setFormat(uint32_t bitsPerSecond, int dataBits, char parity, int stopBits) override;
  void setModemControl(bool dtr, bool rts) override;
  void setBreak(bool on) override;
  uint8_t modemStatus() override;
  int receive() override;
  bool transmit(uint8_t byte) override;
  void service(uint64_t nowUs) override;
  uint64_t nextEventUs() const override;

 private:
  struct Chunk {
    uint64_t atUs;
    std::string bytes;
  };
  std::deque<Chunk> queue_;
  size_t offset_ = 0;                       // bytes of queue_.front() already taken
  std::string transmitted_;
  size_t transmitBudget_ = SIZE_MAX;
  uint8_t pins_ = 0;
  bool changed_ = false;                    // something new for the UART: serve me now
  bool dtr_ = false, rts_ = false, break_ = false;
  int breakCount_ = 0;
  uint32_t bps_ = 0;
  int dataBits_ = 0, stopBits_ = 0;
  char parity_ = 0;
  int formatChanges_ = 0, modemControlChanges_ = 0;
};

// Test fixture piece: virtual clock (2024-01-15 12:00:00, unless realClock), interrupt
// controller reset, a TestLine on COM port `index` (0 = COM1); everything undone in the
// destructor.
class ComPortRig {
 public:
  explicit ComPortRig(int index = 0, bool realClock = false);
  ~ComPortRig();
  ComPortRig(const ComPortRig&) = delete;
  ComPortRig& operator=(const ComPortRig&) = delete;
  TestLine line;
  uint16_t base() const;
  int irq() const;
  pc::Uart16550& uart() const;              // the installed model (test options)

 private:
  int index_;
};

}  // namespace pctest
