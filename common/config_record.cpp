/*
 * Builds a complete settings record in memory, which the converter then overlays with an old
 * file's bytes and writes out whole. setConfigDefaults zeroes the record, assigns the defaults
 * over the zeros and leaves the phone entry, the COM port table and the modem result texts to
 * helpers. The result goes into the record passed in, not through g_config, so a caller needs no
 * global set up first.
 */
#include "common/config_record.h"

#include <cstring>
#include <string>

ConfigRecord* g_config = nullptr;

namespace {

// Path fields beside the program; a directory too long to leave room for a file name
// falls back to the usual installation directory.
constexpr size_t kLongestDefaultDirectory = 28;

void setComPortAddress(ComPortAddress& port, uint16_t base, uint16_t irq) {
  port.baseAddress = base;
  port.irq = irq;
}

// Entries 2, 4 and 6 share base 0x3E8 and differ only in IRQ (4, 2, 5); entries 3, 5 and 7 do the
// same at 0x2E8 (3, 2, 5).
void setComPortDefaults(ConfigRecord& record) {
  setComPortAddress(record.comPorts[0], 0x3F8, 4);
  setComPortAddress(record.comPorts[1], 0x2F8, 3);
  setComPortAddress(record.comPorts[2], 0x3E8, 4);
  setComPortAddress(record.comPorts[3], 0x2E8, 3);
  setComPortAddress(record.comPorts[4], 0x3E8, 2);
  setComPortAddress(record.comPorts[5], 0x2E8, 2);
  setComPortAddress(record.comPorts[6], 0x3E8, 5);
  setComPortAddress(record.comPorts[7], 0x2E8, 5);
}

void setModemResponseDefaults(ConfigRecord& record) {
  setPaddedText(record.connectString, "CONNECT");
  setPaddedText(record.noConnectStrings[0], "BUSY");
  setPaddedText(record.noConnectStrings[1], "NO CARRIER");
  setPaddedText(record.noConnectStrings[2], "NO DIALTONE");
  setPaddedText(record.noConnectStrings[3], "VOICE");
}

}  // namespace

void setConfigDefaults(ConfigRecord& record, const std::string& programDirectory) {
  // Must come first: fields not assigned below, such as the ASCII block, the Kermit padding and
  // several reserved ones, get their default of 0 from here.
  std::memset(&record, 0, sizeof record);
  // 28 characters are still accepted: with the 10 of "VORTEL.PHN" that makes 38, inside the 40 a
  // path field holds. At 29 the fallback applies to all paths built from the directory.
  const std::string directory =
      programDirectory.size() > kLongestDefaultDirectory ? std::string("C:\\VORTEL\\")
                                                         : programDirectory;
  auto inDirectory = [&directory](const char* name) { return directory + name; };

  setPaddedText(record.dialPrefix1, "ATDT");
  setPaddedText(record.dialPrefix2, "ATDT 9,");
  setPaddedText(record.dialPrefix3, "ATDT 1");
  // The caret and the M are stored as two characters, not as a carriage return.
  setPaddedText(record.spareModemString, "^M");
  setPaddedText(record.modemInitString, "ATM1X4Q0V1S0=0S11=50&D2&C1S7=50^M");
  setPaddedText(record.programDirectory, directory.c_str());
  setPaddedText(record.phoneFilePath, inDirectory("VORTEL.PHN").c_str());
  setPaddedText(record.screenCapturePath, inDirectory("VORTEL.SCR").c_str());
  setPaddedText(record.editorPath, "C:\\");
  setPaddedText(record.externalProgram1Path, "C:\\");
  setPaddedText(record.externalProgram2Path, "C:\\");
  setPaddedText(record.externalProgram3Path, "C:\\");
  setPaddedText(record.tagLine, "Witty quote goes here...................");
  setPaddedText(record.logFilePath, inDirectory("VORTEL.LOG").c_str());
  setPaddedText(record.sessionCapturePath, inDirectory("VORTEL.SES").c_str());
  setPaddedText(record.modemAttentionString, "+++");
  setPaddedText(record.modemHangUpString, "ATH0^M");
  setPaddedText(record.modemAnswerString, "ATA^M");
  setPaddedText(record.modemCancelDialString, "^M");
  setPaddedText(record.modemDialSuffix, "^M");

  record.guessFileNames = 1;
  record.backgroundColor = 0;
  record.textColor = 7;
  record.comPortIndex = 0;
  record.dialWaitSeconds = 45;
  record.redialPauseSeconds = 4;
  record.dateFormat = 0;
  record.dialScreenAfterCalls = 0;
  record.reserved650 = '/';
  record.clock12Hour = 1;
  record.localEchoDefault = 0;
  record.noiseOnConnect = 1;
  record.reserved658 = 1;
  record.dtrHangUp = 1;
  record.reserved660 = 1;
  record.reserved661 = 1;
  record.directVideo = 1;
  record.reserved663 = record.reserved664 = record.reserved665 = 1;
  record.reserved666 = record.reserved667 = record.reserved668 = 1;
  setPaddedText(record.reserved669, "");
  setPaddedText(record.downloadDirectory, directory.c_str());
  setPaddedText(record.uploadDirectory, directory.c_str());

  record.noiseAfterTransfers = 1;
  record.reserved804 = 1;
  record.reserved805 = 1;
  record.reserved806 = 0;
  record.xonXoffFlowControl = 1;
  record.ctsRtsFlowControl = 0;
  record.dsrDtrFlowControl = 0;
  record.reserved810 = record.reserved811 = record.reserved812 = 1;
  record.reserved813 = record.reserved814 = record.reserved815 = 1;
  // The blank name leaves all six slots free, yet their two flags already hold 1.
  for (ExternalProtocol& protocol : record.externalProtocols) {
    setPaddedText(protocol.name, "");
    setPaddedText(protocol.uploadBatch, "");
    setPaddedText(protocol.downloadBatch, "");
    protocol.askFileName = 1;
    protocol.reservedFlag = 1;
  }

  record.kermitFileFormat = 0;
  record.kermitPacketSize = 94;
  record.kermitQuoteChar = '#';
  record.kermitPacketStartChar = 1;
  record.kermitEolChar = 13;
  record.zmodemCrc32 = 1;
  record.zmodemAutoDownload = 1;

  setPhoneEntryDefaults(record.defaultPhoneEntry);
  // These two helpers fill the part of the record that lies beyond the old release's 1276 bytes,
  // so their values survive the converter's read of an old file.
  setComPortDefaults(record);
  setModemResponseDefaults(record);
}
