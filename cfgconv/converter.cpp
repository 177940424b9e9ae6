#include "cfgconv/converter.h"

#include <string>

#include "cfgconv/output.h"
#include "common/config_record.h"
#include "pc/dos.h"

namespace {

constexpr const char* kConfigName = "VORTEL.CFG";
constexpr const char* kBackupName = "VRTL_OLD.CFG";

// The directory the defaults of missing fields name: the current one, as vortel would
// build them when started here.
std::string defaultDirectory() {
  std::string directory = pc::dos::currentDirectory();
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

int notConverted() {
  writeConverterLine("Configuration file was not converted!");
  writeConverterLine("Exiting . . .");
  return 1;
}

// Puts the old file back after a failed write, so that nothing is lost.
void restoreOldFile() {
  pc::dos::remove(kConfigName);
  pc::dos::rename(kBackupName, kConfigName);
}

}  // namespace

int convertConfigFile() {
  if (pc::dos::rename(kConfigName, kBackupName) != 0) {
    writeConverterLine("There was a problem renaming VORTEL.CFG TO VRTL_OLD.CFG");
    writeConverterLine("Duplicate filename?");
    return notConverted();
  }
  pc::dos::File* old = pc::dos::open(kBackupName, "rb");
  if (old == nullptr) {
    writeConverterLine("There was a problem opening VRTL_OLD.CFG for reading");
    return notConverted();
  }
  pc::dos::File* result = pc::dos::open(kConfigName, "wb");
  if (result == nullptr) {
    pc::dos::close(old);
    writeConverterLine("There was a problem opening VORTEL.CFG for writing");
    return notConverted();
  }

  // The old record over the defaults: bytes a short old file lacks keep their default,
  // and the fields the old release did not have get theirs.
  ConfigRecord record;
  setConfigDefaults(record, defaultDirectory());
  pc::dos::read(old, &record, kOldConfigRecordSize);
  const bool written = pc::dos::write(result, &record, sizeof record) == sizeof record;
  pc::dos::close(old);
  const bool closed = pc::dos::close(result) == 0;
  if (!written || !closed) {
    restoreOldFile();
    writeConverterLine("There was a problem writing VORTEL.CFG");
    return notConverted();
  }

  writeConverterLine("\r\n\r\nVortel configuration file conversion complete!");
  return 0;
}
