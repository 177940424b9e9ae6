// The Zmodem frame layer: hex and binary headers with CRC-16 or CRC-32, data subpackets
// with their four frame ends, ZDLE escaping, and the readers for headers and subpackets
// with their garbage and cancel limits. Sessions (both directions) are built on it.
#pragma once
#include <cstdint>

struct ZmodemSettings;

// Framing characters.
constexpr uint8_t ZPAD = '*', ZDLE = 0x18, ZBIN = 'A', ZHEX = 'B', ZBIN32 = 'C';
constexpr uint8_t ZCRCE = 'h', ZCRCG = 'i', ZCRCQ = 'j', ZCRCW = 'k', ZRUB0 = 'l', ZRUB1 = 'm';

// Frame types.
enum : int {
  ZRQINIT = 0, ZRINIT, ZSINIT, ZACK, ZFILE, ZSKIP, ZNAK, ZABORT, ZFIN, ZRPOS, ZDATA, ZEOF,
  ZFERR, ZCRC, ZCHALLENGE, ZCOMPL, ZCAN, ZFREECNT, ZCOMMAND
};

// Results of the readers besides frame types: a subpacket's frame end is 0x100 plus its
// character; negative codes as the driver's reads, and -5 for a bad frame.
constexpr int kFrameEndCode = 0x100;
constexpr int kGotCrcE = kFrameEndCode | ZCRCE, kGotCrcG = kFrameEndCode | ZCRCG,
              kGotCrcQ = kFrameEndCode | ZCRCQ, kGotCrcW = kFrameEndCode | ZCRCW;
constexpr int kCancelled = 0x200;  // readEscaped: five CAN in a row
constexpr int kTimedOut = -1, kCarrierLost = -2, kEscPressed = -3, kBadFrame = -5;
// receiveHeader: a subpacket's ZCRCW end where a header was awaited - the tail of data
// still in flight from before a resynchronisation. Callers that do not tell it apart
// treat it as a bad frame.
constexpr int kStrayFrameEnd = -6;

// Header flag bytes, named from the far end of the four.
constexpr int ZF0 = 3, ZF1 = 2, ZF2 = 1, ZF3 = 0;
constexpr int ZP0 = 0, ZP1 = 1, ZP2 = 2, ZP3 = 3;

// The session values of one transfer.
struct ZmodemLink {
  uint8_t txHeader[4];
  uint8_t rxHeader[4];
  int rxFrameKind;             // 'A', 'B', 'C' of the last header; 0 before any
  bool useCrc32;
  bool escapeAllControls;
  uint16_t receiveTimeout;     // seconds
  bool canFullDuplex, canOverlapIo;
  bool sendCrashRecovery, receiveCrashRecovery;
  uint16_t receiverBufferLength;  // 0 = the receiver takes a continuous stream
  uint16_t subpacketLength;
  uint8_t fileFlags[3];        // ZF0, ZF1, ZF2 of the last ZFILE header
  uint8_t attention[32];
};
ZmodemLink& zmodemLink();

// What the frame layer talks through: the serial driver unless a test or a fuzz target
// installs its own. Reads return a byte or -1 (time-out), -2 (carrier), -3 (Esc).
struct ZmodemLineIo {
  int (*readTimed)(uint16_t seconds);    // plain: time-out only
  int (*readWatched)(uint16_t seconds);  // also Esc and carrier loss
  void (*send)(const uint8_t* bytes, int count);
  void (*waitIdle)();
  bool (*bytesWaiting)();
  bool (*escPressed)();                  // reads a waiting key: true for Esc
  bool (*carrier)();
};
// nullptr restores the driver.
void setZmodemLineIo(const ZmodemLineIo* io);
const ZmodemLineIo& zmodemLineIo();

void zmodemInit(const ZmodemSettings& settings);
void sendBinaryHeader(int type);
void sendHexHeader(int type);
void sendDataSubpacket(const uint8_t* buffer, int length, uint8_t frameEnd);
void sendEscaped(uint8_t byte);
// Sends bytes as they are (framing, attention strings); they count as the last sent.
void sendRaw(const uint8_t* bytes, int count);
void sendRawByte(uint8_t byte);
int readEscaped();
int readStripped();
int receiveHeader();
int receiveDataSubpacket(uint8_t* buffer, int maximum, int& count, int& status);
void storePosition(uint32_t position);
uint32_t headerPosition();
