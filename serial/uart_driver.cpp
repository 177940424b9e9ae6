#include "serial/uart_driver.h"

#include <array>
#include <new>

#include "pc/clock.h"
#include "pc/idle.h"
#include "pc/interrupts.h"
#include "pc/io.h"
#include "pc/keyboard.h"

const uint32_t baudRates[9] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

namespace {

constexpr std::array<uint16_t, 8> kStandardAddresses = {0x3F8, 0x2F8, 0x3E8, 0x2E8,
                                                        0x3E8, 0x2E8, 0x3E8, 0x2E8};
constexpr std::array<uint8_t, 8> kStandardIrqs = {4, 3, 4, 3, 2, 2, 5, 5};
constexpr PortSettings kStartSettings = {0, 0, 8, 0, 1};

std::array<uint16_t, 8> g_portAddresses = kStandardAddresses;
std::array<uint8_t, 8> g_portIrqs = kStandardIrqs;
PortSettings g_currentPort = kStartSettings;
uint8_t g_xonXoff = 0, g_ctsRts = 0, g_dsrDtr = 0;

constexpr uint8_t kXon = 0x11, kXoff = 0x13;
constexpr uint16_t kPicCommandPort = 0x20, kPicMaskPort = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;

constexpr uint8_t kLatchBit = 0x80, kBreakBit = 0x40;
constexpr uint8_t kDtrBit = 0x01, kRtsBit = 0x02, kOut2Bit = 0x08;
constexpr uint8_t kDataReady = 0x01, kHoldingEmpty = 0x20, kTransmitterEmpty = 0x40;
constexpr uint8_t kFifoEnableAndClear = 0xC7;
constexpr uint8_t kCtsBit = 0x10, kDsrBit = 0x20, kDcdBit = 0x80;  // modem status

constexpr int kHoldAbove = 1536;    // receive count that holds the remote off
constexpr int kReleaseBelow = 1024;  // receive count that lets it send again
constexpr int kPumpPasses = 65535;
constexpr int kTransmitFifoDepth = 16;
constexpr int kForcedReleasePasses = 4096;

// A flow-control poll of the pump is counted as about a microsecond, the time one poll
// takes on the PC this driver was written for; a spin of 65536 polls then waits about
// 65 ms. The wait sleeps until something can change instead of spinning.
constexpr uint64_t kSpinMicros = 65536;
// On a working line the holding register empties within one character time (at most
// 40 ms at 300 bit/s) and the whole transmitter within three. A host line whose far
// end stops taking bytes stalls the UART; waits give up after this long without it.
constexpr uint64_t kStallMicros = 1000000;

struct Registers {
  uint16_t data, interruptEnable, interruptId, fifoControl, lineControl, modemControl,
      lineStatus, modemStatus, scratch;
};

bool g_open = false;
uint8_t g_uartKind = 1;
uint8_t g_irqMask = 0;
uint8_t g_vector = 0;
pc::InterruptHandler g_savedVector = nullptr;
uint8_t g_savedInterruptEnable = 0, g_savedLineControl = 0;
uint16_t g_flowFlags = 0;
uint8_t g_pendingFlowChar = 0;
uint8_t g_ctsCopy = 0, g_dsrCopy = 0, g_dcdCopy = 0;
Registers g_reg = {};
Ring g_receive = {nullptr, 0, 0, 0};
Ring g_transmit = {nullptr, 0, 0, 0};

// Interrupts off for a scope; the previous state comes back at the end.
class InterruptsOff {
 public:
  InterruptsOff() : wasEnabled_(pc::interruptsEnabled()) { pc::disableInterrupts(); }
  ~InterruptsOff() {
    if (wasEnabled_) pc::enableInterrupts();
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  bool wasEnabled_;
};

void resetRing(Ring& ring) {
  InterruptsOff off;
  ring.outIndex = 0;
  ring.inIndex = 0;
  ring.count = 0;
}

bool putByte(Ring& ring, uint8_t byte) {
  if (ring.buffer == nullptr || ring.count >= kRingSize) return false;
  ring.buffer[ring.inIndex] = byte;
  ring.inIndex = static_cast<uint16_t>((ring.inIndex + 1) % kRingSize);
  ++ring.count;
  return true;
}

int takeByte(Ring& ring) {
  if (ring.buffer == nullptr || ring.count <= 0) return -1;
  uint8_t byte = ring.buffer[ring.outIndex];
  ring.outIndex = static_cast<uint16_t>((ring.outIndex + 1) % kRingSize);
  --ring.count;
  return byte;
}

void freeRings() {
  delete[] g_receive.buffer;
  delete[] g_transmit.buffer;
  g_receive = {nullptr, 0, 0, 0};
  g_transmit = {nullptr, 0, 0, 0};
}

void clearLatch() { pc::outPort(g_reg.lineControl, pc::inPort(g_reg.lineControl) & ~kLatchBit); }

void changeModemControl(uint8_t set, uint8_t clear) {
  uint8_t value = pc::inPort(g_reg.modemControl);
  pc::outPort(g_reg.modemControl, static_cast<uint8_t>((value | set) & ~clear));
}

// --- interrupt routine ---------------------------------------------------------------

void serveModemStatus() {
  uint8_t status = pc::inPort(g_reg.modemStatus);
  if (status & 0x01) g_ctsCopy = status & kCtsBit;
  if (status & 0x02) g_dsrCopy = status & kDsrBit;
  if (status & 0x08) g_dcdCopy = status & kDcdBit;
  if (g_ctsRts && (status & 0x01)) {
    if (status & kCtsBit) g_flowFlags &= ~kRtsHold;
    else g_flowFlags |= kRtsHold;
  }
  if (g_dsrDtr && (status & 0x02)) {
    if (status & kDsrBit) g_flowFlags &= ~kDtrHold;
    else g_flowFlags |= kDtrHold;
  }
}

void serveReceivedData() {
  for (;;) {
    clearLatch();
    uint8_t byte = pc::inPort(g_reg.data);
    putByte(g_receive, byte);  // a full ring loses the byte
    if (g_xonXoff) {
      if (byte == kXoff) g_flowFlags |= kRemoteXoff;
      else g_flowFlags &= ~kRemoteXoff;
    }
    if (g_uartKind != 2 || !(pc::inPort(g_reg.lineStatus) & kDataReady)) break;
  }
  if ((g_xonXoff || g_ctsRts || g_dsrDtr) && g_receive.count > kHoldAbove) {
    if (g_dsrDtr) {
      changeModemControl(0, kDtrBit);
      g_flowFlags |= kDtrHold;
    }
    if (g_ctsRts) {
      changeModemControl(0, kRtsBit);
      g_flowFlags |= kRtsHold;
    }
    if (g_xonXoff) {
      g_pendingFlowChar = kXoff;
      g_flowFlags |= kSentXoff;
    }
  }
}

void serveLineStatus() {
  pc::inPort(g_reg.lineStatus);
  pc::inPort(g_reg.data);
  if (g_uartKind == 2) pc::outPort(g_reg.fifoControl, kFifoEnableAndClear);
}

// Serves one cause per entry; a cause still pending keeps the IRQ line up, so the
// routine is entered again once it has sent the end-of-interrupt.
void uartInterrupt() {
  uint8_t savedMask = pc::inPort(kPicMaskPort);
  pc::outPort(kPicMaskPort, savedMask | g_irqMask);
  pc::enableInterrupts();
  clearLatch();
  switch (pc::inPort(g_reg.interruptId) & 0x07) {
    case 0: serveModemStatus(); break;
    case 2:
      pc::outPort(g_reg.interruptEnable, pc::inPort(g_reg.interruptEnable) & ~0x02);
      break;
    case 4: serveReceivedData(); break;
    case 6: serveLineStatus(); break;
    default: break;
  }
  pc::disableInterrupts();
  pc::outPort(kPicMaskPort, savedMask);
  pc::outPort(kPicCommandPort, kEndOfInterrupt);
}

// --- foreground ------------------------------------------------------------------------

void sendPendingFlowChar() {
  if (g_pendingFlowChar == 0) return;  // one byte: read whole even with interrupts on
  InterruptsOff off;
  if (!g_open || g_pendingFlowChar == 0) return;
  pc::outPort(g_reg.data, g_pendingFlowChar);
  if (g_pendingFlowChar == kXon) g_flowFlags &= ~kSentXoff;
  else g_flowFlags |= kSentXoff;
  g_pendingFlowChar = 0;
}

uint16_t flagsNow() {
  InterruptsOff off;
  return g_flowFlags;
}

// Raises the signals this side dropped and sends XON, once the ring has room again.
void releaseHold() {
  uint16_t flags = flagsNow();
  if (g_dsrDtr && (flags & kDtrHold)) {
    InterruptsOff off;
    changeModemControl(kDtrBit, 0);
    g_flowFlags &= ~kDtrHold;
  }
  if (g_ctsRts && (flags & kRtsHold)) {
    InterruptsOff off;
    changeModemControl(kRtsBit, 0);
    g_flowFlags &= ~kRtsHold;
  }
  if (g_xonXoff && (flags & kSentXoff)) {
    {
      InterruptsOff off;
      g_pendingFlowChar = kXon;
    }
    sendPendingFlowChar();
  }
}

// Up to 65536 polls of a flow-control condition (see kSpinMicros).
template <typename Ready>
void spinUntil(Ready ready) {
  if (ready()) return;
  uint64_t deadline = pc::timerMicros() + kSpinMicros;
  while (!ready() && pc::timerMicros() < deadline) pc::idleWaitUntil(deadline);
}

uint8_t readLineStatus() {
  InterruptsOff off;
  return pc::inPort(g_reg.lineStatus);
}

}  // namespace

int openPort(const PortSettings& settings) {
  if (g_open) return 1;
  if (settings.portIndex > 7) return 2;
  // Only the first interrupt controller's lines 2..7 are served: the mask bit and the
  // vector of any other IRQ would fall outside that controller.
  uint8_t irq = g_portIrqs[settings.portIndex];
  if (irq < 2 || irq > 7) return 2;
  uint8_t* receiveBuffer = new (std::nothrow) uint8_t[kRingSize]();
  if (receiveBuffer == nullptr) return 4;
  uint8_t* transmitBuffer = new (std::nothrow) uint8_t[kRingSize]();
  if (transmitBuffer == nullptr) {
    delete[] receiveBuffer;
    return 4;
  }

  uint16_t base = g_portAddresses[settings.portIndex];
  g_reg = {base,
           static_cast<uint16_t>(base + 1),
           static_cast<uint16_t>(base + 2),
           static_cast<uint16_t>(base + 2),
           static_cast<uint16_t>(base + 3),
           static_cast<uint16_t>(base + 4),
           static_cast<uint16_t>(base + 5),
           static_cast<uint16_t>(base + 6),
           static_cast<uint16_t>(base + 7)};
  g_pendingFlowChar = 0;
  g_uartKind = 1;
  g_flowFlags = 0;

  g_savedInterruptEnable = pc::inPort(g_reg.interruptEnable);
  g_savedLineControl = pc::inPort(g_reg.lineControl);
  pc::outPort(g_reg.interruptEnable, 0);
  if (pc::inPort(g_reg.interruptEnable) != 0) {
    delete[] receiveBuffer;
    delete[] transmitBuffer;
    return 3;
  }

  pc::disableInterrupts();
  g_receive = {receiveBuffer, 0, 0, 0};
  g_transmit = {transmitBuffer, 0, 0, 0};
  g_open = true;
  g_irqMask = static_cast<uint8_t>(1u << irq);
  g_vector = static_cast<uint8_t>(irq + 8);

  pc::inPort(g_reg.modemStatus);
  pc::inPort(g_reg.lineStatus);
  pc::inPort(g_reg.data);
  g_savedVector = pc::getVector(g_vector);
  pc::setVector(g_vector, uartInterrupt);
  pc::outPort(kPicMaskPort, pc::inPort(kPicMaskPort) & ~g_irqMask);

  pc::outPort(g_reg.lineControl, pc::inPort(g_reg.lineControl) & ~(kLatchBit | kBreakBit));
  pc::outPort(g_reg.interruptEnable, 0x0D);
  pc::outPort(g_reg.modemControl,
              static_cast<uint8_t>((pc::inPort(g_reg.modemControl) & kDtrBit) | kRtsBit | kOut2Bit));

  pc::outPort(g_reg.fifoControl, 0x01);
  pc::outPort(g_reg.fifoControl, kFifoEnableAndClear);
  if ((pc::inPort(g_reg.interruptId) & 0xF8) == 0xC0) g_uartKind = 2;

  uint8_t status = pc::inPort(g_reg.modemStatus);
  g_ctsCopy = status & kCtsBit;
  g_dsrCopy = status & kDsrBit;
  g_dcdCopy = status & kDcdBit;
  pc::enableInterrupts();
  return 0;
}

void closePort() {
  if (!g_open) return;
  pc::disableInterrupts();
  g_open = false;
  pc::outPort(kPicMaskPort, pc::inPort(kPicMaskPort) | g_irqMask);
  // OUT2 off silences the IRQ line; DTR and RTS stay, so a call survives the exit.
  pc::outPort(g_reg.modemControl, pc::inPort(g_reg.modemControl) & 0xF7);
  pc::outPort(g_reg.lineControl, pc::inPort(g_reg.lineControl) & 0x7F);
  pc::outPort(g_reg.interruptEnable, 0);
  pc::setVector(g_vector, g_savedVector);
  g_irqMask = 0;
  pc::outPort(g_reg.interruptEnable, g_savedInterruptEnable);
  pc::outPort(g_reg.lineControl, g_savedLineControl);
  freeRings();
  pc::enableInterrupts();
}

void shutdownPort() {
  closePort();
  purgeTransmit();
  purgeReceive();
}

void setPortParameters(PortSettings& settings) {
  if (!g_open) return;
  if (settings.baudIndex >= 9) settings.baudIndex = 0;
  uint32_t divisor = 115200u / baudRates[settings.baudIndex];
  int wordLength = settings.dataBits == 5 ? 0 : settings.dataBits == 6 ? 1 : settings.dataBits == 7 ? 2 : 3;
  int stop = settings.stopBits == 2 ? 4 : 0;
  int parity = 0;
  switch (settings.parity) {
    case 1: parity = 0x08; break;
    case 2: parity = 0x18; break;
    case 3: parity = 0x28; break;
    case 4: parity = 0x38; break;
    default: break;
  }
  uint8_t lineControl = static_cast<uint8_t>((wordLength + stop + parity) & 0x3F);

  InterruptsOff off;
  uint8_t current = pc::inPort(g_reg.lineControl);
  pc::outPort(g_reg.lineControl, current | kLatchBit);
  pc::outPort(g_reg.data, static_cast<uint8_t>(divisor & 0xFF));
  pc::outPort(g_reg.interruptEnable, static_cast<uint8_t>(divisor >> 8));
  pc::outPort(g_reg.lineControl, current & ~kLatchBit);
  pc::outPort(g_reg.lineControl, lineControl);
}

void readPortParameters(PortSettings& settings) {
  if (!g_open) return;
  uint8_t lineControl, low, high;
  {
    InterruptsOff off;
    lineControl = pc::inPort(g_reg.lineControl);
    pc::outPort(g_reg.lineControl, lineControl | kLatchBit);
    low = pc::inPort(g_reg.data);
    high = pc::inPort(g_reg.interruptEnable);
    pc::outPort(g_reg.lineControl, lineControl & ~kLatchBit);
  }
  uint32_t divisor = high * 256u + low;
  for (uint16_t i = 0; i < 9; ++i)
    if (baudRates[i] * divisor == 115200u) settings.baudIndex = i;
  if (settings.baudIndex >= 9) settings.baudIndex = 0;
  settings.dataBits = static_cast<uint8_t>((lineControl & 3) + 5);
  settings.stopBits = (lineControl & 4) ? 2 : 1;
  switch (lineControl & 0x38) {
    case 0x08: settings.parity = 1; break;
    case 0x18: settings.parity = 2; break;
    case 0x28: settings.parity = 3; break;
    case 0x38: settings.parity = 4; break;
    default: settings.parity = 0; break;
  }
}

bool portOpen() { return g_open; }

void purgeReceive() { resetRing(g_receive); }
void purgeTransmit() { resetRing(g_transmit); }

bool receiveEmpty() {
  InterruptsOff off;
  return g_receive.count == 0;
}

int readByte() {
  sendPendingFlowChar();
  int byte;
  int count;
  uint16_t flags;
  {
    InterruptsOff off;
    byte = takeByte(g_receive);
    count = g_receive.count;
    flags = g_flowFlags;
  }
  if ((flags & ~kRemoteXoff) && count < kReleaseBelow) releaseHold();
  // A caller that is taking bytes has work: its next keyboard or clock poll must not
  // sleep, or a backlog in the ring would drain at one byte per idle wait.
  if (byte >= 0) pc::noteActivity();
  return byte;
}

namespace {

// Reads a waiting key: true when it was Esc; other keys are thrown away.
bool escPressed() {
  if (!pc::keyWaiting()) return false;
  return (pc::readKey() & 0xFF) == 27;
}

// A received byte within `seconds` whole seconds of the clock, else -1; between reads
// `between` runs, and a non-zero code from it ends the wait with that code.
template <typename Between>
int readByteWithin(uint16_t seconds, Between between) {
  int byte = readByte();
  if (byte >= 0) return byte;
  pc::AnnouncedWait wait;  // carrier loss ends it at neither its moment nor activity
  int64_t start = pc::calendarSeconds();
  for (;;) {
    byte = readByte();
    if (byte >= 0) return byte;
    if (pc::calendarSeconds() - start >= seconds) return -1;
    // The clock poll may have slept while a byte came in: take it before `between`
    // sleeps again, or every reply would wait out a whole idle period.
    if (!receiveEmpty()) continue;
    pc::wakeAtSecond(start + seconds);
    if (int code = between()) return code;
  }
}

}  // namespace

int readByteTimed(uint16_t seconds) {
  return readByteWithin(seconds, [] {
    pc::idlePoll();
    return 0;
  });
}

int readByteWatched(uint16_t seconds) {
  if (escPressed()) return -3;
  return readByteWithin(seconds, [] {
    if (dcdCopy() == 0) return -2;
    if (escPressed()) return -3;  // the key poll is also the loop's idle wait
    return 0;
  });
}

int queueByte(uint8_t byte) { return putByte(g_transmit, byte) ? 1 : 0; }

void sendByte(uint8_t byte) {
  queueByte(byte);
  pumpTransmit();
}

void sendString(const char* text) {
  pumpTransmit();
  for (const char* p = text; *p != '\0'; ++p) {
    uint8_t byte = static_cast<uint8_t>(*p);
    // A text longer than the room in the ring is not cut: the queue is pumped out first.
    if (!queueByte(byte)) {
      pumpTransmit();
      queueByte(byte);
    }
  }
  pumpTransmit();
}

void pumpTransmit() {
  if (!g_open) return;
  {
    InterruptsOff off;
    clearLatch();
  }
  sendPendingFlowChar();
  bool busy = false;  // the holding register was full at the previous pass
  uint64_t busySince = 0;
  for (int passesLeft = kPumpPasses; passesLeft > 0; --passesLeft) {
    if (g_transmit.count == 0) return;
    if (!(readLineStatus() & kHoldingEmpty)) {
      // The character in flight needs time on the wire: wait for it, not spin.
      uint64_t now = pc::timerMicros();
      if (!busy) busySince = now;
      else if (now - busySince >= kStallMicros) return;
      busy = true;
      pc::idleWait();
      continue;
    }
    busy = false;
    if (g_ctsRts) spinUntil([] { return ctsCopy() != 0; });
    if (g_dsrDtr) spinUntil([] { return dsrCopy() != 0; });
    if (g_xonXoff) spinUntil([] { return (flagsNow() & kRemoteXoff) == 0; });
    if (passesLeft <= kForcedReleasePasses && (flagsNow() & ~kSentXoff)) {
      InterruptsOff off;
      if (g_ctsRts) changeModemControl(kRtsBit, 0);
      if (g_dsrDtr) changeModemControl(kDtrBit, 0);
      g_flowFlags &= kSentXoff;
    }
    InterruptsOff off;
    if ((g_flowFlags & ~kSentXoff) == 0) {
      // An empty holding register of a 16550 with its FIFO on takes 16 characters: a
      // sleeping program that wakes late then still finds the wire busy.
      for (int room = g_uartKind == 2 ? kTransmitFifoDepth : 1; room > 0; --room) {
        int byte = takeByte(g_transmit);
        if (byte < 0) break;
        clearLatch();
        pc::outPort(g_reg.data, static_cast<uint8_t>(byte));
      }
    }
    if (g_transmit.count == 0) return;
  }
}

int transmitterIdle() {
  if (!g_open) return 1;
  return (readLineStatus() & kTransmitterEmpty) ? 1 : 0;
}

void waitTransmitterIdle() {
  uint64_t start = pc::timerMicros();
  while (!transmitterIdle()) {
    if (pc::timerMicros() - start >= kStallMicros) return;
    pc::idlePoll();
  }
}

uint16_t flowFlags() { return flagsNow(); }

void clearFlowFlags(uint16_t bits) {
  InterruptsOff off;
  g_flowFlags &= ~bits;
}

uint8_t uartKind() { return g_uartKind; }
uint16_t portBase() { return g_reg.data; }

uint8_t ctsCopy() {
  InterruptsOff off;
  return g_ctsCopy;
}

uint8_t dsrCopy() {
  InterruptsOff off;
  return g_dsrCopy;
}

uint8_t dcdCopy() {
  InterruptsOff off;
  return g_dcdCopy;
}

int receiveCount() {
  InterruptsOff off;
  return g_receive.count;
}

int transmitCount() { return g_transmit.count; }

bool ringsAllocated() { return g_receive.buffer != nullptr || g_transmit.buffer != nullptr; }

uint16_t portAddress(int index) { return g_portAddresses[index]; }
void setPortAddress(int index, uint16_t base) { g_portAddresses[index] = base; }
uint8_t portIrq(int index) { return g_portIrqs[index]; }
void setPortIrq(int index, uint8_t irq) { g_portIrqs[index] = irq; }
PortSettings& currentPort() { return g_currentPort; }
uint8_t xonXoffEnabled() { return g_xonXoff; }
uint8_t ctsRtsEnabled() { return g_ctsRts; }
uint8_t dsrDtrEnabled() { return g_dsrDtr; }
void setXonXoffEnabled(uint8_t on) { g_xonXoff = on; }
void setCtsRtsEnabled(uint8_t on) { g_ctsRts = on; }
void setDsrDtrEnabled(uint8_t on) { g_dsrDtr = on; }

void resetUartDriver() {
  shutdownPort();
  g_portAddresses = kStandardAddresses;
  g_portIrqs = kStandardIrqs;
  g_currentPort = kStartSettings;
  g_xonXoff = g_ctsRts = g_dsrDtr = 0;
}
