#include "config/config_file.h"

#include <cstring>
#include <string>

#include "pc/dos.h"
#include "ui/critical_error.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

std::string configPath(const char* programDirectory) {
  return std::string(programDirectory ? programDirectory : "") + "VORTEL.CFG";
}

template <typename T>
void clampTo(T& value, T low, T high, T fallback) {
  if (value < low || value > high) value = fallback;
}

// Text fields must stay NUL-terminated whatever the file held.
template <size_t N>
void terminate(char (&field)[N]) { field[N - 1] = 0; }

void terminateEntry(PhoneEntry& e) {
  terminate(e.name); terminate(e.number); terminate(e.scriptName); terminate(e.logonName);
  terminate(e.password); terminate(e.lastCallDate); terminate(e.lastCallTime);
  terminate(e.reserved124);
}

}  // namespace

void clampConfig(ConfigRecord& r) {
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
    terminate(p.name); terminate(p.uploadBatch); terminate(p.downloadBatch);
  }
  terminate(r.connectString);
  for (auto& s : r.noConnectStrings) terminate(s);
  terminateEntry(r.defaultPhoneEntry);

  clampTo<uint16_t>(r.backgroundColor, 0, 7, 0);
  clampTo<uint16_t>(r.textColor, 0, 15, 7);
  clampTo<uint16_t>(r.comPortIndex, 0, 7, 0);
  clampTo<uint16_t>(r.dateFormat, 0, 2, 0);
  clampTo<uint16_t>(r.kermitPacketSize, 10, 94, 94);
  clampTo<uint16_t>(r.kermitPadCount, 0, 94, 0);
  PhoneEntry& e = r.defaultPhoneEntry;
  clampTo<uint8_t>(e.baudIndex, 0, 8, 2);
  clampTo<uint8_t>(e.dataBits, 5, 8, 8);
  clampTo<uint8_t>(e.parityIndex, 0, 4, 0);
  clampTo<uint8_t>(e.stopBits, 1, 2, 1);
  clampTo<uint8_t>(e.dialPrefixIndex, 0, 2, 0);
}

int readConfig(ConfigRecord& record, const char* programDirectory) {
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
  showError("Configuration file not found");
  showInfo("Using default configuration", 4, 1, 7, 2);
  setConfigDefaults(record, programDirectory ? programDirectory : "");
  writeConfig(record, programDirectory);
  clearCriticalError();
  return 1;
}

void writeConfig(const ConfigRecord& record, const char* programDirectory) {
  openMessage("Updating configuration file", 14, 1, 7, 2);
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(configPath(programDirectory), "wb");
  if (!file) {
    if (!criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
  } else {
    size_t written = pc::dos::write(file, &record, sizeof record);
    bool failed = written != sizeof record || pc::dos::hasError(file);
    int error = pc::dos::dosError();
    if (pc::dos::close(file) != 0) {
      failed = true;
      error = pc::dos::dosError();
    }
    if (failed && !criticalErrorOccurred()) showErrorCode(error);
  }
  clearCriticalError();
  closeWindow();
}
