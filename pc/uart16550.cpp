// The 16550A model. Times are kept in nanoseconds so that character times at every rate
// add up without drift. The receiver takes a byte from the Line when the byte's time
// has come and there is room for it; the transmitter hands a byte to the Line when its
// last stop bit has gone out. Register reads and writes act at once.
#include "pc/backend/uart16550.h"

#include <algorithm>

#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"
#include "pc/backend/io.h"

namespace pc {
namespace {

// Register offsets.
constexpr uint16_t kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6,
                   kScratch = 7;
// Line status bits.
constexpr uint8_t kDr = 0x01, kOe = 0x02, kFe = 0x08, kBi = 0x10, kThre = 0x20, kTemt = 0x40,
                  kFifoError = 0x80, kErrorBits = 0x1E;
// Interrupt enable bits.
constexpr uint8_t kIerRx = 0x01, kIerThre = 0x02, kIerLsr = 0x04, kIerMsr = 0x08;
// Modem control bits.
constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut1 = 0x04, kMcrOut2 = 0x08,
                  kMcrLoop = 0x10;
constexpr uint8_t kLcrBreak = 0x40, kLcrDlab = 0x80;
constexpr uint8_t kIirNone = 0x01;

constexpr int kFifoSize = 16;
constexpr uint64_t kClockHz = 115200;        // the UART's input clock / 16
constexpr uint64_t kLineServiceUs = 1000;     // the Line's own work, while the program runs
constexpr uint64_t kRetryNs = 1000000;        // a refused byte is offered again after 1 ms
// Identical line-status reads in a row, with nothing else happening, that make the
// program a waiting poller (the next one sleeps until something can change).
constexpr int kLsrPollsBeforeIdle = 3;
// How far a late program may catch up with the transmitter's schedule (host clock).
constexpr uint64_t kCatchUpChars = 64;
constexpr uint64_t kCatchUpMaxNs = 8000000;
// The same for the receiver: bytes that came while the program slept are there when it
// wakes. Wider than the transmitter's, as the interrupt routine takes them all in one
// wake; waking half this late costs no line time even when the host is slow to wake.
constexpr uint64_t kReceiveCatchUpChars = 160;
constexpr uint64_t kReceiveCatchUpMaxNs = 20000000;

uint64_t ceilMicros(uint64_t ns) { return ns == kNoEvent ? kNoEvent : (ns + 999) / 1000; }

// Received characters carry their error bits (break, framing) into line status when
// they reach the top of the FIFO; transmitted ones are plain bytes.
template <typename T>
struct Fifo {
  T cells[kFifoSize]{};
  int head = 0, count = 0;
  void clear() { head = count = 0; }
  void push(T v) { cells[(head + count++) % kFifoSize] = v; }
  T& front() { return cells[head]; }
  T& back() { return cells[(head + count - 1) % kFifoSize]; }
  const T& front() const { return cells[head]; }
  const T& back() const { return cells[(head + count - 1) % kFifoSize]; }
  const T& at(int i) const { return cells[(head + i) % kFifoSize]; }
  T pop() {
    T v = cells[head];
    head = (head + 1) % kFifoSize;
    --count;
    return v;
  }
};

struct RxChar {
  uint8_t byte = 0;
  uint8_t errors = 0;
};

struct WireChar {
  uint8_t byte = 0;
  uint64_t doneNs = 0;        // its stop bit is in
};

}  // namespace

struct Uart16550::State {
  uint16_t base;
  int irq;
  Line* line = nullptr;

  // Registers as the program set them (the BIOS leaves 9600 bit/s, 8 data bits).
  uint8_t ier = 0, lcr = 0x03, mcr = 0, scratch = 0;
  uint16_t divisor = 12;
  bool fifoEnabled = false;
  int trigger = 1;
  uint8_t lsrErrors = 0;      // overrun, framing, break: latched until line status is read
  uint8_t pins = 0;           // modem-status inputs as last seen (upper nibble)
  uint8_t msrDeltas = 0;      // lower nibble of modem status, cleared on read
  bool thrEmptyPending = false;
  bool timeoutPending = false;
  uint8_t lastRead = 0;       // data register read with nothing received

  Fifo<RxChar> rx;
  Fifo<uint8_t> tx;
  int rxErrorsHeld = 0;       // characters with errors in the receive FIFO

  uint64_t charNs = 0;
  // Receiver: bytes taken from the Line that are still on the wire, never more than
  // there is room for. Idle once the Line had nothing; it is asked again when it has
  // been served or the UART transmitted (the far end may answer).
  Fifo<WireChar> wire;
  uint64_t rxSchedNs = 0;     // completion of the last byte taken from the Line
  uint64_t rxActivityNs = 0;  // last arrival or read, for the character time-out
  uint64_t rtsRaisedNs = 0;   // RTS last went on: a far end held off by it sent nothing before
  bool rxIdle = true;
  bool rxStreaming = false;   // the last ask gave a byte: the next follows back to back
  bool forced = false;
  // Transmitter shift register.
  bool tsrBusy = false, tsrRefused = false;
  uint8_t tsr = 0;
  uint64_t tsrDoneNs = 0, retryNs = 0;
  uint64_t txLastDoneNs = 0;  // completion of the last character sent

  // What the Line has been told.
  bool toldFormat = false, toldModem = false, toldBreak = false, toldDtr = false,
       toldRts = false;
  uint32_t toldBps = 0;
  int toldData = 0, toldStop = 0;
  char toldParity = 0;

  uint64_t lineServiceUs = 0;
  uint32_t hostInputSeen = 0;
  uint8_t lastLsr = 0xFF;
  int lsrRepeats = 0;

  State(uint16_t b, int i) : base(b), irq(i) { recomputeTiming(); }

  bool loopback() const { return mcr & kMcrLoop; }
  int capacity() const { return fifoEnabled ? kFifoSize : 1; }
  int dataBits() const { return 5 + (lcr & 3); }
  uint8_t dataMask() const { return uint8_t((1u << dataBits()) - 1); }
  uint32_t effectiveDivisor() const { return divisor ? divisor : 0x10000; }

  void recomputeTiming() {
    // Half bits: start + data + parity, then 1, 1.5 (5 data bits) or 2 stop bits.
    uint64_t halfBits = 2 * (1 + dataBits() + ((lcr & 0x08) ? 1 : 0));
    halfBits += (lcr & 0x04) ? (dataBits() == 5 ? 3 : 4) : 2;
    charNs = halfBits * effectiveDivisor() * 1000000000ULL / (2 * kClockHz);
  }

  // Register accesses act at the moment their window read the clock.
  static uint64_t nowNs() { return accessMicros() * 1000; }

  // --- Interrupts -------------------------------------------------------------------
  bool rxDataAvailable() const { return fifoEnabled ? rx.count >= trigger : rx.count > 0; }

  uint8_t interruptId() const {
    if ((ier & kIerLsr) && (lsrErrors & kErrorBits)) return 0x06;
    if (ier & kIerRx) {
      if (rxDataAvailable()) return 0x04;
      if (timeoutPending && rx.count > 0) return 0x0C;
    }
    if ((ier & kIerThre) && thrEmptyPending) return 0x02;
    if ((ier & kIerMsr) && msrDeltas) return 0x00;
    return kIirNone;
  }

  // Told every time (not only on change), so a controller reset cannot lose the level.
  void updateIrq(const void* self) {
    setIrqLine(irq, interruptId() != kIirNone && (mcr & kMcrOut2), self);
  }

  // --- Modem-status inputs -------------------------------------------------------------
  uint8_t loopPins() const {
    return uint8_t(((mcr & kMcrRts) ? kCts : 0) | ((mcr & kMcrDtr) ? kDsr : 0) |
                   ((mcr & kMcrOut1) ? kRi : 0) | ((mcr & kMcrOut2) ? kDcd : 0));
  }

  void refreshPins() {
    uint8_t now = loopback() ? loopPins() : uint8_t(line ? line->modemStatus() & 0xF0 : 0);
    uint8_t changed = now ^ pins;
    if (changed & kCts) msrDeltas |= 0x01;
    if (changed & kDsr) msrDeltas |= 0x02;
    if ((pins & kRi) && !(now & kRi)) msrDeltas |= 0x04;  // trailing edge of ring
    if (changed & kDcd) msrDeltas |= 0x08;
    pins = now;
  }

  // --- Telling the Line ----------------------------------------------------------------
  void tellLine() {
    if (!line) return;
    if (!(lcr & kLcrDlab)) {
      uint32_t bps = uint32_t(kClockHz / effectiveDivisor());
      if (bps == 0) bps = 1;
      static constexpr char kParity[8] = {'N', 'O', 'N', 'E', 'N', 'M', 'N', 'S'};
      char parity = kParity[(lcr >> 3) & 7];
      int stop = (lcr & 0x04) ? 2 : 1;
      if (!toldFormat || bps != toldBps || dataBits() != toldData || parity != toldParity ||
          stop != toldStop) {
        toldFormat = true;
        toldBps = bps;
        toldData = dataBits();
        toldParity = parity;
        toldStop = stop;
        line->setFormat(bps, toldData, parity, stop);
      }
    }
    // In loopback the outputs are cut off from the pins: the far end sees them inactive.
    bool dtr = !loopback() && (mcr & kMcrDtr);
    bool rts = !loopback() && (mcr & kMcrRts);
    if (!toldModem || dtr != toldDtr || rts != toldRts) {
      if (rts && !toldRts) rtsRaisedNs = nowNs();
      toldModem = true;
      toldDtr = dtr;
      toldRts = rts;
      line->setModemControl(dtr, rts);
    }
    bool brk = !loopback() && (lcr & kLcrBreak);
    if (brk != toldBreak) {
      toldBreak = brk;
      line->setBreak(brk);
    }
  }

  // --- Receiver ------------------------------------------------------------------------
  void arrive(uint8_t byte, uint8_t errors, uint64_t now) {
    rxActivityNs = now;
    if (rx.count >= capacity()) {
      lsrErrors |= kOe;
      if (fifoEnabled) return;          // the character in the shift register is lost
      if (rx.front().errors) --rxErrorsHeld;
      rx.pop();                         // without FIFOs the holding register is overwritten
    }
    rx.push(RxChar{byte, errors});
    if (errors) ++rxErrorsHeld;
    if (rx.count == 1) lsrErrors |= errors;  // errors show when the character is on top
  }

  uint8_t readData(uint64_t now) {
    if (rx.count > 0) {
      RxChar c = rx.pop();
      if (c.errors) --rxErrorsHeld;
      if (rx.count > 0) lsrErrors |= rx.front().errors;
      lastRead = c.byte;
      noteActivity();
    }
    rxActivityNs = now;
    timeoutPending = false;
    return lastRead;
  }

  // In-flight bytes whose stop bit has come enter the FIFO (while it has room); a
  // character time-out that fell in a gap between them is noted on the way.
  void land(uint64_t now) {
    while (wire.count > 0 && wire.front().doneNs <= now && (forced || rx.count < capacity())) {
      uint64_t done = wire.front().doneNs;
      if (fifoEnabled && rx.count > 0 && !timeoutPending && timeoutAtNs() <= done)
        timeoutPending = true;
      arrive(wire.pop().byte, 0, done);
    }
  }

  // The next byte from the Line, or -1; its completion time goes to `done`.
  int take(uint64_t now, uint64_t& done) {
    int byte = line->receive();
    if (byte < 0) {
      rxIdle = true;
      rxStreaming = false;
      return -1;
    }
    done = rxSchedNs + charNs;
    // After a pause the byte has already crossed the wire when the Line offers it (a
    // host port read it from its own buffer): on the host's clock it counts as arrived
    // up to the catch-up window ago, so a reply is readable at once and a burst that
    // waited lands in one go; bytes stay a character time apart, so the rate holds.
    // Not before RTS let the far end send, though: the driver clears the FIFO just
    // after raising it, and bytes that could not yet have crossed must not be lost.
    uint64_t offered = std::max(now - std::min(now, receiveCatchUpNs()), rtsRaisedNs + charNs);
    if (!rxStreaming && done < offered) done = offered;
    rxSchedNs = done;
    rxStreaming = true;
    return byte & dataMask();
  }

  void receive(uint64_t now) {
    land(now);
    if (loopback() || !line || rxIdle) return;
    uint64_t done = 0;
    if (forced) {                       // one byte at a time, whether or not there is room
      while (wire.count == 0) {
        int byte = take(now, done);
        if (byte < 0) return;
        wire.push(WireChar{uint8_t(byte), done});
        land(now);
      }
      return;
    }
    while (rx.count + wire.count < capacity()) {
      int byte = take(now, done);
      if (byte < 0) break;
      wire.push(WireChar{uint8_t(byte), done});
    }
    // No room: the next byte waits in the Line and follows once there is. A late
    // program keeps the time it was late by, up to the catch-up window: those bytes
    // arrive as soon as it makes room, so the line's rate holds on average.
    uint64_t lag = charNs + receiveCatchUpNs();
    if (!rxIdle && rxSchedNs + lag < now) rxSchedNs = now - lag;
    land(now);
  }

  // The receiver would ask the Line for a byte now: it is not idle and has room.
  bool wantsByte() const {
    return !rxIdle && !loopback() && line && (forced ? wire.count == 0 : rx.count + wire.count < capacity());
  }

  // The next moment the receiver changes something the program may look at. A program
  // served by the receive interrupt sees the trigger level or a time-out, not each byte.
  uint64_t receiveEventNs() const {
    uint64_t next = kNoEvent;
    if (fifoEnabled && rx.count > 0 && !timeoutPending && (ier & kIerRx) &&
        (wire.count == 0 || timeoutAtNs() < wire.front().doneNs))
      next = timeoutAtNs();
    if (wire.count == 0) return wantsByte() ? 0 : next;
    if (!forced && rx.count >= capacity()) return next;  // waits for room
    bool byInterrupt = !forced && fifoEnabled && (ier & kIerRx) && (mcr & kMcrOut2);
    int toTrigger = trigger - rx.count;
    uint64_t at;
    if (!byInterrupt || toTrigger <= 1)
      at = wire.front().doneNs;
    else if (toTrigger <= wire.count)
      at = wire.at(toTrigger - 1).doneNs;
    else
      at = wire.back().doneNs + (rxIdle ? 4 * charNs : 0);
    // The interrupt routine drains everything that has arrived, polling line status: on
    // the host's clock it is woken half the catch-up window after the trigger level, to
    // take several FIFOs' worth per wake.
    if (byInterrupt && toTrigger > 1) at += receiveCatchUpNs() / 2;
    return std::min(next, at);
  }

  // --- Transmitter ---------------------------------------------------------------------
  void loadShiftRegister(uint64_t start) {
    if (tsrBusy || tx.count == 0) return;
    tsr = tx.pop();
    tsrBusy = true;
    tsrDoneNs = start + charNs;
    if (tx.count == 0) thrEmptyPending = true;
  }

  // On the host's clock a sleeping program wakes late (host scheduling adds
  // milliseconds now and then); the transmitter then lets it catch up with the wire's
  // schedule for a little while, so the rate holds on average while the program sleeps
  // across characters. The virtual clock needs no such slack and stays exact.
  uint64_t catchUpNs() const {
    return virtualClockActive() ? 0 : std::min(kCatchUpChars * charNs, kCatchUpMaxNs);
  }
  uint64_t receiveCatchUpNs() const {
    return virtualClockActive() ? 0 : std::min(kReceiveCatchUpChars * charNs, kReceiveCatchUpMaxNs);
  }

  void writeData(uint8_t value, uint64_t now) {
    noteActivity();
    thrEmptyPending = false;
    if (tx.count >= capacity()) {
      if (fifoEnabled) return;          // a full FIFO drops the byte
      tx.back() = value;
    } else {
      tx.push(value);
    }
    uint64_t start = now;
    if (!tsrBusy && txLastDoneNs < now && txLastDoneNs + catchUpNs() >= now) start = txLastDoneNs;
    loadShiftRegister(start);
  }

  // Hands the finished character on; false when the Line cannot take it yet.
  bool sendOut(uint8_t byte, uint64_t now) {
    byte &= dataMask();
    if (loopback()) {
      arrive(byte, 0, now);
      return true;
    }
    if (!line) return true;             // nothing wired: the bits go nowhere
    if (!line->transmit(byte)) return false;
    rxIdle = false;                     // the far end may answer at once (echo)
    return true;
  }

  void transmit(uint64_t now) {
    bool sent = false;
    while (tsrBusy && now >= (tsrRefused ? retryNs : tsrDoneNs)) {
      if (!sendOut(tsr, now)) {
        tsrRefused = true;
        retryNs = now + kRetryNs;
        return;
      }
      sent = true;
      txLastDoneNs = tsrRefused ? now : tsrDoneNs;
      tsrBusy = tsrRefused = false;
      loadShiftRegister(txLastDoneNs);
    }
    if (sent && !tsrBusy && line && !loopback()) line->transmitterEmpty();
  }

  // The transmitter's next change the program may look at; a program polling for it is
  // woken half the catch-up time late, to move several characters per wake.
  uint64_t transmitEventNs() const {
    if (!tsrBusy) return kNoEvent;
    if (tsrRefused) return retryNs;
    if (ier & kIerThre) return tsrDoneNs;
    return tsrDoneNs + catchUpNs() / 2;
  }

  uint64_t timeoutAtNs() const { return rxActivityNs + 4 * charNs; }

  // Line status is what an interrupt routine polls to drain the FIFO: bytes whose time
  // has come land now, and the Line is asked for more while there is room.
  void landOverdue(uint64_t now) {
    if (wire.count > 0 || wantsByte()) receive(now);
  }

  uint8_t lineStatus() const {
    uint8_t v = lsrErrors;
    if (rx.count > 0) v |= kDr;
    if (tx.count == 0) v |= kThre;
    if (tx.count == 0 && !tsrBusy) v |= kTemt;
    if (fifoEnabled && rxErrorsHeld > 0) v |= kFifoError;
    return v;
  }

  void writeFifoControl(uint8_t value) {
    bool enable = value & 0x01;
    if (enable != fifoEnabled) {
      fifoEnabled = enable;
      clearRx();
      clearTx();
    }
    if (!enable) {
      trigger = 1;
      return;
    }
    if (value & 0x02) clearRx();
    if (value & 0x04) clearTx();
    static constexpr int kTriggers[4] = {1, 4, 8, 14};
    trigger = kTriggers[value >> 6];
  }

  void clearRx() {
    rx.clear();
    rxErrorsHeld = 0;
    timeoutPending = false;
  }

  void clearTx() {
    if (tx.count > 0) thrEmptyPending = true;
    tx.clear();
  }
};

Uart16550::Uart16550(uint16_t base, int irq) : s_(std::make_unique<State>(base, irq)) {}

Uart16550::~Uart16550() {
  setIrqLine(s_->irq, false, this);
  removeDevice(this);
  if (portDevice(s_->base) == this) detachPorts(s_->base, 8);
}

void Uart16550::connect(Line* line) {
  State& s = *s_;
  s.line = line;
  s.toldFormat = s.toldModem = s.toldBreak = false;
  s.rxIdle = false;
  s.rxStreaming = false;
  s.tellLine();
  s.refreshPins();
  s.updateIrq(this);
  deviceChanged(this);
}

Line* Uart16550::line() const { return s_->line; }
uint16_t Uart16550::base() const { return s_->base; }
int Uart16550::irq() const { return s_->irq; }
uint64_t Uart16550::characterNanos() const { return s_->charNs; }
void Uart16550::setArrivalsForced(bool on) {
  s_->forced = on;
  deviceChanged(this);
}

void Uart16550::receiveBreak() {
  s_->arrive(0, kBi | kFe, State::nowNs());
  s_->updateIrq(this);
  deviceChanged(this);
}

uint8_t Uart16550::readPort(uint16_t offset) {
  State& s = *s_;
  uint8_t value = 0xFF;
  switch (offset) {
    case kData:
      value = (s.lcr & kLcrDlab) ? uint8_t(s.divisor) : s.readData(State::nowNs());
      break;
    case kIer:
      value = (s.lcr & kLcrDlab) ? uint8_t(s.divisor >> 8) : s.ier;
      break;
    case kIir: {
      uint8_t id = s.interruptId();
      if (id == 0x02) s.thrEmptyPending = false;   // reading the cause acknowledges it
      value = uint8_t(id | (s.fifoEnabled ? 0xC0 : 0));
      break;
    }
    // Reading these changes nothing, not even the interrupt line.
    case kLcr: return s.lcr;
    case kMcr: return s.mcr;
    case kLsr:
      s.landOverdue(State::nowNs());
      value = s.lineStatus();
      // A program spinning on an unchanging status is waiting: let it sleep until
      // something can change.
      if (value == s.lastLsr && ++s.lsrRepeats >= kLsrPollsBeforeIdle) {
        idlePoll();
        value = s.lineStatus();
      } else if (value != s.lastLsr) {
        s.lsrRepeats = 0;
      }
      s.lastLsr = value;
      s.lsrErrors = 0;
      break;
    case kMsr:
      s.refreshPins();
      value = uint8_t(s.pins | s.msrDeltas);
      s.msrDeltas = 0;
      break;
    case kScratch: return s.scratch;
  }
  s.updateIrq(this);
  deviceChanged(this);
  return value;
}

void Uart16550::writePort(uint16_t offset, uint8_t value) {
  State& s = *s_;
  switch (offset) {
    case kData:
      if (s.lcr & kLcrDlab) {
        s.divisor = uint16_t((s.divisor & 0xFF00) | value);
        s.recomputeTiming();
      } else {
        s.writeData(value, State::nowNs());
      }
      break;
    case kIer:
      if (s.lcr & kLcrDlab) {
        s.divisor = uint16_t((s.divisor & 0x00FF) | (value << 8));
        s.recomputeTiming();
      } else {
        uint8_t old = s.ier;
        s.ier = value & 0x0F;
        // Enabling the transmitter interrupt with the holding register empty raises it.
        if (!(old & kIerThre) && (s.ier & kIerThre) && s.tx.count == 0) s.thrEmptyPending = true;
      }
      break;
    case kIir: s.writeFifoControl(value); break;
    case kLcr: {
      // Rewriting the same value (a driver clearing an already clear divisor latch
      // before each access) changes neither timing nor what the line is told.
      if (value == s.lcr) return;
      bool breakBefore = s.lcr & kLcrBreak;
      s.lcr = value;
      s.recomputeTiming();
      if (s.loopback() && !breakBefore && (value & kLcrBreak)) s.arrive(0, kBi | kFe, State::nowNs());
      break;
    }
    case kMcr: {
      bool wasLoop = s.loopback();
      s.mcr = value & 0x1F;
      if (wasLoop != s.loopback()) s.rxIdle = false;
      s.refreshPins();
      break;
    }
    case kLsr:
    case kMsr: break;                   // read-only on this chip
    case kScratch: s.scratch = value; break;
  }
  s.tellLine();
  s.updateIrq(this);
  deviceChanged(this);
}

void Uart16550::service(uint64_t nowUs) {
  State& s = *s_;
  if (s.line) {
    uint32_t hostInput = hostInputCount();
    if (nowUs >= s.lineServiceUs || hostInput != s.hostInputSeen ||
        s.line->nextEventUs() <= nowUs) {
      s.hostInputSeen = hostInput;
      s.lineServiceUs = nowUs + kLineServiceUs;
      s.line->service(nowUs);
      s.refreshPins();
      s.rxIdle = false;
    }
  }
  uint64_t now = nowUs * 1000;
  if (s.tsrBusy) s.transmit(now);
  if (!s.rxIdle || s.wire.count > 0) s.receive(now);
  if (s.fifoEnabled && s.rx.count > 0 && !s.timeoutPending && now >= s.timeoutAtNs())
    s.timeoutPending = true;
  s.updateIrq(this);
}

uint64_t Uart16550::nextEventUs() const {
  const State& s = *s_;
  uint64_t next = s.line ? s.line->nextEventUs() : kNoEvent;
  next = std::min(next, ceilMicros(s.transmitEventNs()));
  next = std::min(next, ceilMicros(s.receiveEventNs()));
  return next;
}

}  // namespace pc
