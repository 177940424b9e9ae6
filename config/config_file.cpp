/*
 * Loads and saves the settings record as raw bytes. readConfig reads into a local record prefilled
 * with defaults, copies it out only when no critical error occurred, and then has clampConfig
 * repair values that are out of range. If the file cannot be opened or read, it builds the
 * defaults and hands them to writeConfig. The critical-error flag is state outside this code, so
 * both functions clear it before their file work and again before returning.
 */
#include "config/config_file.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

std::string configPath(const char* programDirectory) {
  // Directory and file name are simply joined, so a directory that is not empty must end with its
  // separator.
  return std::string(programDirectory ? programDirectory : "") + "VORTEL.CFG";
}

// An out-of-range value takes the field's default. By value: the record is packed, so
// its fields may sit at any address.
template <typename T>
T kept(T value, int low, int high, T fallback) {
  // Both limits are allowed values: a kermitPacketSize of 94 stays, while 95 becomes the default
  // rather than 94.
  return value < low || value > high ? fallback : value;
}

// Text fields must stay NUL-terminated whatever the file held.
template <size_t N>
void terminate(char (&field)[N]) { field[N - 1] = 0; }

void terminateTexts(ConfigRecord& r) {
  // In these lists the arrays turn into plain char pointers and lose their size, so the last index
  // is written out instead of calling terminate.
  for (char* f : {r.dialPrefix1, r.dialPrefix2, r.dialPrefix3}) f[25] = 0;
  for (char* f : {r.spareModemString, r.modemInitString, r.programDirectory, r.phoneFilePath,
                  r.screenCapturePath, r.editorPath, r.externalProgram1Path,
                  r.externalProgram2Path, r.externalProgram3Path, r.tagLine, r.logFilePath,
                  r.sessionCapturePath, r.downloadDirectory, r.uploadDirectory})
    f[40] = 0;
  for (char* f : {r.modemAttentionString, r.modemHangUpString, r.modemAnswerString,
                  r.modemCancelDialString, r.modemDialSuffix})
    f[11] = 0;
  terminate(r.reserved669);
  for (auto& p : r.externalProtocols) {
    terminate(p.name);
    terminate(p.uploadBatch);
    terminate(p.downloadBatch);
  }
  terminate(r.connectString);
  for (auto& s : r.noConnectStrings) terminate(s);
  PhoneEntry& e = r.defaultPhoneEntry;
  terminate(e.name);
  terminate(e.number);
  terminate(e.scriptName);
  terminate(e.logonName);
  terminate(e.password);
  terminate(e.lastCallDate);
  terminate(e.lastCallTime);
  terminate(e.reserved124);
}

// Protocol numbers 0..7 and 100..105 (the external slots).
bool knownProtocol(uint8_t protocol) { return protocol <= 7 || (protocol >= 100 && protocol <= 105); }

}  // namespace

void clampConfig(ConfigRecord& r) {
  terminateTexts(r);
  ConfigRecord d;
  // Only numeric settings are taken from d, so the directory given here does not reach r.
  setConfigDefaults(d, "");
  r.backgroundColor = kept(r.backgroundColor, 0, 7, d.backgroundColor);
  r.textColor = kept(r.textColor, 0, 15, d.textColor);
  r.comPortIndex = kept(r.comPortIndex, 0, 7, d.comPortIndex);
  r.dateFormat = kept(r.dateFormat, 0, 2, d.dateFormat);
  // The fallback is spelled uint16_t{0} because kept deduces T from both the value and the
  // fallback, and the two must agree.
  r.asciiUploadCrMode = kept(r.asciiUploadCrMode, 0, 2, uint16_t{0});
  r.asciiUploadLfMode = kept(r.asciiUploadLfMode, 0, 2, uint16_t{0});
  r.asciiDownloadCrMode = kept(r.asciiDownloadCrMode, 0, 2, uint16_t{0});
  r.asciiDownloadLfMode = kept(r.asciiDownloadLfMode, 0, 2, uint16_t{0});
  r.kermitFileFormat = kept(r.kermitFileFormat, 0, 1, d.kermitFileFormat);
  r.kermitPacketSize = kept(r.kermitPacketSize, 10, 94, d.kermitPacketSize);
  r.kermitPadCount = kept(r.kermitPadCount, 0, 94, d.kermitPadCount);
  // The driver takes the IRQ from the low byte and serves the first controller only.
  for (int i = 0; i < 8; ++i)
    if ((r.comPorts[i].irq & 0xFF) > 7) r.comPorts[i].irq = d.comPorts[i].irq;

  PhoneEntry& e = r.defaultPhoneEntry;
  const PhoneEntry& de = d.defaultPhoneEntry;
  e.baudIndex = kept(e.baudIndex, 0, 8, de.baudIndex);
  e.dataBits = kept(e.dataBits, 5, 8, de.dataBits);
  e.parityIndex = kept(e.parityIndex, 0, 4, de.parityIndex);
  e.stopBits = kept(e.stopBits, 1, 2, de.stopBits);
  e.terminalType = kept(e.terminalType, 0, 5, de.terminalType);
  e.dialPrefixIndex = kept(e.dialPrefixIndex, 0, 2, de.dialPrefixIndex);
  // Valid numbers form two separate ranges, which kept cannot express: 7 and 100 pass, 8 and 99 do
  // not.
  if (!knownProtocol(e.defaultProtocol)) e.defaultProtocol = de.defaultProtocol;
}

int readConfig(ConfigRecord& record, const char* programDirectory) {
  // A flag left over from earlier work would make a good read look like a failed one.
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(configPath(programDirectory), "rb");
  if (file) {
    openMessage("Reading configuration file", 15, 1, 7, 2);
    // A short file keeps the defaults for the fields it lacks.
    ConfigRecord fromFile;
    setConfigDefaults(fromFile, programDirectory ? programDirectory : "");
    pc::dos::read(file, &fromFile, sizeof fromFile);
    pc::dos::close(file);
    closeWindow();
    if (!criticalErrorOccurred()) {
      std::memcpy(&record, &fromFile, sizeof record);
      clampConfig(record);
      clearCriticalError();
      return 0;
    }
  }
  // Reached both when the file could not be opened and when a critical error occurred while
  // reading it.
  showError("Configuration file not found");
  showInfo("Using default configuration", 4, 1, 7, 2);
  setConfigDefaults(record, programDirectory ? programDirectory : "");
  // The result is 1 even if this write fails; the record holds the defaults either way.
  writeConfig(record, programDirectory);
  clearCriticalError();
  return 1;
}

// The record goes to a temporary file beside VORTEL.CFG, which then takes its place in
// one step: a failed or interrupted write leaves the old file whole.
bool writeConfig(const ConfigRecord& record, const char* programDirectory) {
  openMessage("Updating configuration file", 14, 1, 7, 2);
  clearCriticalError();
  const std::string directory = programDirectory ? programDirectory : "";
  bool saved = pc::dos::saveFileSafely(configPath(programDirectory), &record, sizeof record,
                                       directory + "VORTEL.$$$", "") == pc::dos::SafeSave::Saved;
  // The DOS error code is shown only when no critical error was recorded, so this test must come
  // before the flag is cleared.
  if (!saved && !criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
  clearCriticalError();
  closeWindow();
  return saved;
}
