// The 1408-byte settings record, stored byte for byte in "VORTEL.CFG": packed,
// little-endian, text fields NUL-terminated and blank-padded to their width.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/padded_text.h"
#include "common/phone_entry.h"

// The record goes to and from the file as raw memory, with no byte swapping. Base address 0x3F8,
// for example, must lie in the file as F8 03, which only a little-endian machine produces by plain
// copying.
static_assert(std::endian::native == std::endian::little, "the record is little-endian");

#pragma pack(push, 1)
// One external (batch-file) protocol slot; a blank name marks the slot free.
struct ExternalProtocol {
  // The array is one byte longer than the text it may hold, for the closing NUL; the same holds
  // for the other text fields of both structures.
  char name[13];                 // text 12
  char uploadBatch[13];          // text 12
  char downloadBatch[13];        // text 12
  uint8_t askFileName;
  uint8_t reservedFlag;
};

// UART base I/O address and IRQ line of one COM port.
struct ComPortAddress {
  uint16_t baseAddress;
  uint16_t irq;
};

// Field order and widths are the file format: inserting, removing or widening a field shifts
// everything behind it and makes existing files read wrongly. Packing leaves no gaps, so some
// 16-bit fields start at odd offsets; read and assign them through the record instead of taking
// their address as a plain uint16_t pointer.
struct ConfigRecord {
  char dialPrefix1[26];          // text 25
  char dialPrefix2[26];
  char dialPrefix3[26];
  char spareModemString[41];     // text 40
  char modemInitString[41];
  char programDirectory[41];
  char phoneFilePath[41];
  char screenCapturePath[41];
  char editorPath[41];
  char externalProgram1Path[41];
  char externalProgram2Path[41];
  char externalProgram3Path[41];
  char tagLine[41];
  char logFilePath[41];
  char sessionCapturePath[41];
  char modemAttentionString[12]; // text 11
  char modemHangUpString[12];
  char modemAnswerString[12];
  char modemCancelDialString[12];
  char modemDialSuffix[12];
  // Switches come in two widths, 16 bits here and 8 bits further down. The width belongs to the
  // stored layout, so they cannot be made uniform.
  uint16_t guessFileNames;
  uint16_t backgroundColor;
  uint16_t textColor;
  uint16_t comPortIndex;
  // A reserved field is named after its byte offset in the record, so this one sits at 638. They
  // hold their place in the file, and not all default to 0: many are set to 1, so a new record
  // should come from setConfigDefaults rather than from zeroing alone.
  uint16_t reserved638;
  uint16_t reserved640;
  uint16_t dialWaitSeconds;
  uint16_t redialPauseSeconds;
  uint16_t dateFormat;           // 0 MMDDYY, 1 DDMMYY, 2 YYMMDD
  uint16_t dialScreenAfterCalls;
  uint8_t reserved650;
  // Bytes 651 to 654; the defaults leave them 0.
  uint8_t reserved651[4];
  uint8_t clock12Hour;
  uint8_t localEchoDefault;
  uint8_t noiseOnConnect;
  uint8_t reserved658;
  uint8_t dtrHangUp;
  uint8_t reserved660;
  uint8_t reserved661;
  uint8_t directVideo;
  uint8_t reserved663;
  uint8_t reserved664;
  uint8_t reserved665;
  uint8_t reserved666;
  uint8_t reserved667;
  uint8_t reserved668;
  char reserved669[50];          // text 49
  char downloadDirectory[41];    // text 40
  char uploadDirectory[41];
  // Two bytes at an odd offset, 801 and 802, which puts the next field at 803.
  uint16_t reserved801;
  uint8_t noiseAfterTransfers;
  uint8_t reserved804;
  uint8_t reserved805;
  uint8_t reserved806;
  // Three independent bytes, not one choice among three; by default only this one is on.
  uint8_t xonXoffFlowControl;
  uint8_t ctsRtsFlowControl;
  uint8_t dsrDtrFlowControl;
  uint8_t reserved810;
  uint8_t reserved811;
  uint8_t reserved812;
  uint8_t reserved813;
  uint8_t reserved814;
  uint8_t reserved815;
  ExternalProtocol externalProtocols[6];
  // ASCII transfer block: handed to the transfer code as one block, order fixed.
  uint8_t asciiStripHighBits;
  // The block runs from 1062 to 1080: three single bytes and eight 16-bit values, 3 + 16 = 19
  // bytes. Its defaults are all 0, coming from the clearing of the record.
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
  // Kermit block.
  uint8_t kermitFileFormat;      // 0 Binary, 1 ASCII
  // Six 16-bit values follow the format byte, 13 bytes in all. The character fields hold a code in
  // 16 bits, so the default quote '#' is stored as 23 00. The default size of 94 is the longest
  // length a classic Kermit packet can state.
  uint16_t kermitPacketSize;
  uint16_t kermitPadCount;
  uint16_t kermitPadChar;
  uint16_t kermitQuoteChar;
  uint16_t kermitPacketStartChar;
  uint16_t kermitEolChar;
  // Zmodem block.
  uint8_t zmodemReceiveCrashRecovery;
  // Both recovery switches start off, while the CRC-32 and automatic download switches start on.
  uint8_t zmodemSendCrashRecovery;
  uint8_t zmodemCrc32;
  uint8_t zmodemAutoDownload;
  uint16_t reserved1098;
  uint16_t reserved1100;
  // Takes the 174 bytes from 1102 to 1275. PhoneEntry is declared in its own header, but a change
  // of its size would move comPorts and with it the computed size of the old record; the
  // assertions below stop the build in that case.
  PhoneEntry defaultPhoneEntry;
  // First field the previous release's file does not have. Eight entries of 4 bytes take 32, so
  // the next field starts at 1308.
  ComPortAddress comPorts[8];    // index 0 = COM1
  char connectString[20];        // text 19
  // Four texts of 20 bytes fill 1328 to 1407 and end the record.
  char noConnectStrings[4][20];  // 4 x text 19
};
#pragma pack(pop)

// A slot's size counts six times in the record, so one extra byte here would move everything
// behind the slots by 6.
static_assert(sizeof(ExternalProtocol) == 41);
static_assert(offsetof(ExternalProtocol, name) == 0);
static_assert(offsetof(ExternalProtocol, uploadBatch) == 13);
static_assert(offsetof(ExternalProtocol, downloadBatch) == 26);
static_assert(offsetof(ExternalProtocol, askFileName) == 39);
static_assert(offsetof(ExternalProtocol, reservedFlag) == 40);
static_assert(sizeof(ComPortAddress) == 4);

// The total alone would not catch two fields of equal width changing places, such as
// downloadDirectory and uploadDirectory, both 41 bytes. The offsets below pin each named field, so
// a slip in the layout fails at compile time instead of corrupting a settings file.
static_assert(sizeof(ConfigRecord) == 1408);
static_assert(offsetof(ConfigRecord, dialPrefix1) == 0);
static_assert(offsetof(ConfigRecord, dialPrefix2) == 26);
static_assert(offsetof(ConfigRecord, dialPrefix3) == 52);
static_assert(offsetof(ConfigRecord, spareModemString) == 78);
static_assert(offsetof(ConfigRecord, modemInitString) == 119);
static_assert(offsetof(ConfigRecord, programDirectory) == 160);
static_assert(offsetof(ConfigRecord, phoneFilePath) == 201);
static_assert(offsetof(ConfigRecord, screenCapturePath) == 242);
static_assert(offsetof(ConfigRecord, editorPath) == 283);
static_assert(offsetof(ConfigRecord, externalProgram1Path) == 324);
static_assert(offsetof(ConfigRecord, externalProgram2Path) == 365);
static_assert(offsetof(ConfigRecord, externalProgram3Path) == 406);
static_assert(offsetof(ConfigRecord, tagLine) == 447);
static_assert(offsetof(ConfigRecord, logFilePath) == 488);
static_assert(offsetof(ConfigRecord, sessionCapturePath) == 529);
static_assert(offsetof(ConfigRecord, modemAttentionString) == 570);
static_assert(offsetof(ConfigRecord, modemHangUpString) == 582);
static_assert(offsetof(ConfigRecord, modemAnswerString) == 594);
static_assert(offsetof(ConfigRecord, modemCancelDialString) == 606);
static_assert(offsetof(ConfigRecord, modemDialSuffix) == 618);
static_assert(offsetof(ConfigRecord, guessFileNames) == 630);
static_assert(offsetof(ConfigRecord, backgroundColor) == 632);
static_assert(offsetof(ConfigRecord, textColor) == 634);
static_assert(offsetof(ConfigRecord, comPortIndex) == 636);
static_assert(offsetof(ConfigRecord, reserved638) == 638);
static_assert(offsetof(ConfigRecord, reserved640) == 640);
static_assert(offsetof(ConfigRecord, dialWaitSeconds) == 642);
static_assert(offsetof(ConfigRecord, redialPauseSeconds) == 644);
static_assert(offsetof(ConfigRecord, dateFormat) == 646);
static_assert(offsetof(ConfigRecord, dialScreenAfterCalls) == 648);
static_assert(offsetof(ConfigRecord, reserved650) == 650);
static_assert(offsetof(ConfigRecord, reserved651) == 651);
static_assert(offsetof(ConfigRecord, clock12Hour) == 655);
static_assert(offsetof(ConfigRecord, localEchoDefault) == 656);
static_assert(offsetof(ConfigRecord, noiseOnConnect) == 657);
static_assert(offsetof(ConfigRecord, reserved658) == 658);
static_assert(offsetof(ConfigRecord, dtrHangUp) == 659);
static_assert(offsetof(ConfigRecord, reserved660) == 660);
static_assert(offsetof(ConfigRecord, reserved661) == 661);
static_assert(offsetof(ConfigRecord, directVideo) == 662);
static_assert(offsetof(ConfigRecord, reserved663) == 663);
static_assert(offsetof(ConfigRecord, reserved664) == 664);
static_assert(offsetof(ConfigRecord, reserved665) == 665);
static_assert(offsetof(ConfigRecord, reserved666) == 666);
static_assert(offsetof(ConfigRecord, reserved667) == 667);
static_assert(offsetof(ConfigRecord, reserved668) == 668);
static_assert(offsetof(ConfigRecord, reserved669) == 669);
static_assert(offsetof(ConfigRecord, downloadDirectory) == 719);
static_assert(offsetof(ConfigRecord, uploadDirectory) == 760);
static_assert(offsetof(ConfigRecord, reserved801) == 801);
static_assert(offsetof(ConfigRecord, noiseAfterTransfers) == 803);
static_assert(offsetof(ConfigRecord, reserved804) == 804);
static_assert(offsetof(ConfigRecord, reserved805) == 805);
static_assert(offsetof(ConfigRecord, reserved806) == 806);
static_assert(offsetof(ConfigRecord, xonXoffFlowControl) == 807);
static_assert(offsetof(ConfigRecord, ctsRtsFlowControl) == 808);
static_assert(offsetof(ConfigRecord, dsrDtrFlowControl) == 809);
static_assert(offsetof(ConfigRecord, reserved810) == 810);
static_assert(offsetof(ConfigRecord, reserved811) == 811);
static_assert(offsetof(ConfigRecord, reserved812) == 812);
static_assert(offsetof(ConfigRecord, reserved813) == 813);
static_assert(offsetof(ConfigRecord, reserved814) == 814);
static_assert(offsetof(ConfigRecord, reserved815) == 815);
static_assert(offsetof(ConfigRecord, externalProtocols) == 816);
// Six slots of 41 bytes are 246, and 816 + 246 = 1062.
static_assert(offsetof(ConfigRecord, asciiStripHighBits) == 1062);
static_assert(offsetof(ConfigRecord, asciiUploadLocalEcho) == 1063);
static_assert(offsetof(ConfigRecord, asciiExpandBlankLines) == 1064);
// The three single bytes before it push this and the seven 16-bit fields after it to odd offsets,
// which hold only because of the packing.
static_assert(offsetof(ConfigRecord, asciiUploadCrMode) == 1065);
static_assert(offsetof(ConfigRecord, asciiUploadLfMode) == 1067);
static_assert(offsetof(ConfigRecord, asciiDownloadCrMode) == 1069);
static_assert(offsetof(ConfigRecord, asciiDownloadLfMode) == 1071);
static_assert(offsetof(ConfigRecord, asciiCharPaceTenths) == 1073);
static_assert(offsetof(ConfigRecord, asciiLinePaceTenths) == 1075);
static_assert(offsetof(ConfigRecord, asciiRemoteAbortChar) == 1077);
static_assert(offsetof(ConfigRecord, asciiPacingChar) == 1079);
static_assert(offsetof(ConfigRecord, kermitFileFormat) == 1081);
static_assert(offsetof(ConfigRecord, kermitPacketSize) == 1082);
static_assert(offsetof(ConfigRecord, kermitPadCount) == 1084);
static_assert(offsetof(ConfigRecord, kermitPadChar) == 1086);
static_assert(offsetof(ConfigRecord, kermitQuoteChar) == 1088);
static_assert(offsetof(ConfigRecord, kermitPacketStartChar) == 1090);
static_assert(offsetof(ConfigRecord, kermitEolChar) == 1092);
static_assert(offsetof(ConfigRecord, zmodemReceiveCrashRecovery) == 1094);
static_assert(offsetof(ConfigRecord, zmodemSendCrashRecovery) == 1095);
static_assert(offsetof(ConfigRecord, zmodemCrc32) == 1096);
static_assert(offsetof(ConfigRecord, zmodemAutoDownload) == 1097);
static_assert(offsetof(ConfigRecord, reserved1098) == 1098);
static_assert(offsetof(ConfigRecord, reserved1100) == 1100);
static_assert(offsetof(ConfigRecord, defaultPhoneEntry) == 1102);
static_assert(offsetof(ConfigRecord, comPorts) == 1276);
static_assert(offsetof(ConfigRecord, connectString) == 1308);
static_assert(offsetof(ConfigRecord, noConnectStrings) == 1328);

// Size of the previous release's record: the same layout up to, not including, comPorts.
constexpr size_t kOldConfigRecordSize = offsetof(ConfigRecord, comPorts);
// The size is computed from the current layout but must equal the length of files already on disk,
// hence the fixed number. The converter reads this many bytes over a default record, leaving the
// last 1408 - 1276 = 132 bytes (32 of ports, 20 and 80 of texts) at their defaults. New fields
// therefore cannot go before comPorts.
static_assert(kOldConfigRecordSize == 1276);

// The record in use by vortel; allocated and read at start-up (nullptr before).
extern ConfigRecord* g_config;

// Fills every field with its default. Path fields use programDirectory (the program's
// directory with its trailing backslash, empty for the current directory), or
// "C:\VORTEL\" when that is longer than 28 characters.
void setConfigDefaults(ConfigRecord& record, const std::string& programDirectory);
