// The interrupt-driven UART driver: one open COM port, a 2048-byte receive ring filled by
// the interrupt routine, a 2048-byte transmit ring pumped by the foreground, and the
// flow-control state both share.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct PortSettings {
  uint8_t portIndex;   // 0 = COM1 .. 7 = COM8
  uint16_t baudIndex;  // 0..8 into baudRates
  uint8_t dataBits;    // 5..8
  uint8_t parity;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t stopBits;    // 1 or 2
};
#pragma pack(pop)
static_assert(sizeof(PortSettings) == 6);

constexpr int kRingSize = 2048;

struct Ring {
  uint8_t* buffer;
  uint16_t outIndex;
  uint16_t inIndex;
  int16_t count;
};

// flowFlags bits
constexpr uint16_t kRemoteXoff = 1, kSentXoff = 2, kRtsHold = 4, kDtrHold = 8;

extern const uint32_t baudRates[9];
// Base address and IRQ of each COM port (from the configuration at start-up).
uint16_t portAddress(int index);
void setPortAddress(int index, uint16_t base);
uint8_t portIrq(int index);
void setPortIrq(int index, uint8_t irq);
// The settings of the port in use.
PortSettings& currentPort();

// Flow-control switches (set from the configuration; see the line-signal module).
uint8_t xonXoffEnabled();
uint8_t ctsRtsEnabled();
uint8_t dsrDtrEnabled();
void setXonXoffEnabled(uint8_t on);
void setCtsRtsEnabled(uint8_t on);
void setDsrDtrEnabled(uint8_t on);

// 0 open; 1 already open; 2 port index above 7 or its IRQ outside 2..7; 3 no UART
// answers at the address; 4 out of memory.
int openPort(const PortSettings& settings);
void closePort();
void shutdownPort();
void setPortParameters(PortSettings& settings);
void readPortParameters(PortSettings& settings);
bool portOpen();
void purgeReceive();
void purgeTransmit();
bool receiveEmpty();
int readByte();
int readByteTimed(uint16_t seconds);
int readByteWatched(uint16_t seconds);
int queueByte(uint8_t byte);
void sendByte(uint8_t byte);
void sendString(const char* text);
void pumpTransmit();
int transmitterIdle();
void waitTransmitterIdle();

// Driver state for the line-signal module and tests (read with interrupts off).
uint16_t flowFlags();
void clearFlowFlags(uint16_t bits);
uint8_t uartKind();
uint16_t portBase();              // base address of the open port
uint8_t ctsCopy();
uint8_t dsrCopy();
uint8_t dcdCopy();
int receiveCount();
int transmitCount();
bool ringsAllocated();            // either ring buffer is held (tests)
// Closes the port and puts the tables, settings and switches back as at program start.
void resetUartDriver();
