// The one entry point of every file transfer: the line switched to 8-N-1 with software
// flow control off (kept for ASCII), the status window, the protocol routine, the line
// restored on every path, the end tune and the pause.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/config_record.h"
#include "serial/uart_driver.h"
#include "transfer/protocol_list.h"

// Copies of the protocol blocks of the configuration record, same fields and layout.
#pragma pack(push, 1)
struct AsciiSettings {
  uint8_t asciiStripHighBits;
  uint8_t asciiUploadLocalEcho;
  uint8_t asciiExpandBlankLines;
  uint16_t asciiUploadCrMode;
  uint16_t asciiUploadLfMode;
  uint16_t asciiDownloadCrMode;
  uint16_t asciiDownloadLfMode;
  uint16_t asciiCharPaceTenths;
  uint16_t asciiLinePaceTenths;
  uint16_t asciiRemoteAbortChar;
  uint16_t asciiPacingChar;
};
struct KermitSettings {
  uint8_t kermitFileFormat;
  uint16_t kermitPacketSize;
  uint16_t kermitPadCount;
  uint16_t kermitPadChar;
  uint16_t kermitQuoteChar;
  uint16_t kermitPacketStartChar;
  uint16_t kermitEolChar;
};
struct ZmodemSettings {
  uint8_t zmodemReceiveCrashRecovery;
  uint8_t zmodemSendCrashRecovery;
  uint8_t zmodemCrc32;
  uint8_t zmodemAutoDownload;
  uint16_t reserved1098;
  uint16_t reserved1100;
};
#pragma pack(pop)
static_assert(sizeof(AsciiSettings) == 19 && sizeof(KermitSettings) == 13 && sizeof(ZmodemSettings) == 8);
// The copies are taken byte for byte: each block must end where the record's does.
static_assert(offsetof(ConfigRecord, kermitFileFormat) - offsetof(ConfigRecord, asciiStripHighBits) == sizeof(AsciiSettings));
static_assert(offsetof(ConfigRecord, zmodemReceiveCrashRecovery) - offsetof(ConfigRecord, kermitFileFormat) == sizeof(KermitSettings));
static_assert(offsetof(ConfigRecord, defaultPhoneEntry) - offsetof(ConfigRecord, zmodemReceiveCrashRecovery) == sizeof(ZmodemSettings));
static_assert(offsetof(ConfigRecord, asciiPacingChar) - offsetof(ConfigRecord, asciiStripHighBits) == offsetof(AsciiSettings, asciiPacingChar));
static_assert(offsetof(ConfigRecord, kermitEolChar) - offsetof(ConfigRecord, kermitFileFormat) == offsetof(KermitSettings, kermitEolChar));

// Fresh copies out of the record.
AsciiSettings asciiSettingsOf(const ConfigRecord& config);
KermitSettings kermitSettingsOf(const ConfigRecord& config);
ZmodemSettings zmodemSettingsOf(const ConfigRecord& config);

// What runTransfer keeps for one transfer. The last two fields carry the call's own
// arguments to the protocol routines.
struct TransferContext {
  KermitSettings kermit;
  AsciiSettings ascii;
  int16_t protocol;
  ZmodemSettings zmodem;
  PortSettings savedPort;
  uint8_t savedXonXoff;
  int16_t windowOpen;
  int16_t result;
  int direction;
  ConfigRecord* config;
};

// A protocol routine as the dispatch table calls it: 0 success, anything else failure.
using TransferRoutine = int (*)(TransferContext& context, char* path);

// direction kDirectionSend/kDirectionReceive; path: a writable buffer of at least 256
// bytes (a file name or pattern to send; a file name, or the download directory ending
// in "\" for the batch protocols, to receive). 1 when the transfer succeeded, else 0.
int runTransfer(int direction, int protocol, char* path, ConfigRecord& config);

// 1 for ASCII, Xmodem and 1K-Xmodem, the slot's askFileName for 100..105, else 0.
int protocolAsksFileName(int protocol, const ConfigRecord& config);

// How many runTransfer calls since the last clear, and the last one's arguments (the
// path as the protocol saw it, trimmed) and protocol result; for tests.
struct TransferCall {
  int direction, protocol;
  std::string path;
  int result;
};
int transferCalls();
const TransferCall& lastTransferCall();
void clearTransferCalls();
