// Any bytes, of any length, as VORTEL.CFG: readConfig takes what the file holds (the
// defaults for what a short file lacks) and clamps it, after which every value that
// indexes a table is in its range, every text field is terminated within its width,
// and clamping again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/host_backends.h"
#include "config/config_file.h"
#include "headless_drive.h"

namespace {

using fuzzcheck::require;
using fuzzcheck::requireTerminated;

template <typename T>
bool within(T value, int low, int high) {
  return value >= low && value <= high;
}

void requireClamped(const ConfigRecord& r) {
  for (const char* f : {r.dialPrefix1, r.dialPrefix2, r.dialPrefix3})
    require(std::memchr(f, 0, sizeof r.dialPrefix1));
  for (const char* f : {r.spareModemString, r.modemInitString, r.programDirectory,
                        r.phoneFilePath, r.screenCapturePath, r.editorPath,
                        r.externalProgram1Path, r.externalProgram2Path,
                        r.externalProgram3Path, r.tagLine, r.logFilePath,
                        r.sessionCapturePath, r.downloadDirectory, r.uploadDirectory})
    require(std::memchr(f, 0, sizeof r.tagLine));
  for (const char* f : {r.modemAttentionString, r.modemHangUpString, r.modemAnswerString,
                        r.modemCancelDialString, r.modemDialSuffix})
    require(std::memchr(f, 0, sizeof r.modemDialSuffix));
  requireTerminated(r.reserved669);
  for (const ExternalProtocol& p : r.externalProtocols) {
    requireTerminated(p.name);
    requireTerminated(p.uploadBatch);
    requireTerminated(p.downloadBatch);
  }
  requireTerminated(r.connectString);
  for (const auto& s : r.noConnectStrings) requireTerminated(s);
  fuzzcheck::requireTextsTerminated(r.defaultPhoneEntry);

  require(within(r.backgroundColor, 0, 7));
  require(within(r.textColor, 0, 15));
  require(within(r.comPortIndex, 0, 7));
  require(within(r.dateFormat, 0, 2));
  for (uint16_t mode : {r.asciiUploadCrMode, r.asciiUploadLfMode, r.asciiDownloadCrMode,
                        r.asciiDownloadLfMode})
    require(within(mode, 0, 2));
  require(within(r.kermitFileFormat, 0, 1));
  require(within(r.kermitPacketSize, 10, 94));
  require(within(r.kermitPadCount, 0, 94));
  for (const ComPortAddress& port : r.comPorts) require((port.irq & 0xFF) <= 7);
  const PhoneEntry& e = r.defaultPhoneEntry;
  require(within(e.baudIndex, 0, 8));
  require(within(e.dataBits, 5, 8));
  require(within(e.parityIndex, 0, 4));
  require(within(e.stopBits, 1, 2));
  require(within(e.terminalType, 0, 5));
  require(within(e.dialPrefixIndex, 0, 2));
  require(e.defaultProtocol <= 7 || within(e.defaultProtocol, 100, 105));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::setUpHeadlessDrive("VORTEL.CFG");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzcheck::writeHeadlessFile(data, size);

  ConfigRecord record;
  std::memset(&record, 0xA5, sizeof record);
  require(readConfig(record, "T:\\") == 0);
  requireClamped(record);

  // A clamped record is a fixed point: clamping keeps in-range values as they are.
  ConfigRecord again;
  std::memcpy(&again, &record, sizeof again);
  clampConfig(again);
  require(std::memcmp(&again, &record, sizeof record) == 0);
  return 0;
}
