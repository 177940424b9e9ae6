// VORTEL.CFG: the missing file, a whole file, a short file, the program directory, and
// values that would index past a table.
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "pc/backend/dos.h"
#include "support/dos_temp_drive.h"
#include "support/shell_rig.h"
#include "ui/message_box.h"

namespace {

using shelltest::appearanceOrder;
using shelltest::appeared;

std::string bytesOf(const ConfigRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

ConfigRecord defaultsFor(const std::string& directory) {
  ConfigRecord r;
  setConfigDefaults(r, directory);
  return r;
}

class ConfigFileTest : public shelltest::ShellTest {
 protected:
  std::string readHost(const std::string& name) { return dostest::readHostFile(hostPath(name)); }
};

TEST_F(ConfigFileTest, MissingFileIsWrittenWithTheDefaults) {
  struct Case {
    const char* hostDir;       // under the drive's root; created
    const char* programDir;    // as the program sees it
    const char* defaultDir;    // in the path fields
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"VT", "T:\\VT\\", "T:\\VT\\"},
      // Longer than 28 characters: the path fields fall back, the file does not.
      {"A_DIRECTORY_NAME_OF_30_CHARS", "T:\\A_DIRECTORY_NAME_OF_30_CHARS\\", "C:\\VORTEL\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programDir);
    shelltest::clearScreenLog();
    std::string dir = c.hostDir;
    if (!dir.empty()) mkdir(hostPath(dir).c_str(), 0777);
    ConfigRecord record;
    std::memset(&record, 0x55, sizeof record);
    readConfig(record, c.programDir);
    EXPECT_EQ(appearanceOrder({"Using default configuration", "Configuration file not found"}),
              (std::vector<std::string>{"Configuration file not found", "Using default configuration"}));
    ConfigRecord expected = defaultsFor(c.defaultDir);
    EXPECT_TRUE(bytesOf(record) == bytesOf(expected));
    std::string file = readHost(dir.empty() ? "VORTEL.CFG" : dir + "/VORTEL.CFG");
    ASSERT_EQ(file.size(), 1408u);
    EXPECT_TRUE(file == bytesOf(expected));
  }
}

TEST_F(ConfigFileTest, WholeFileIsReadAsItIs) {
  ConfigRecord stored = defaultsFor("T:\\");
  stored.textColor = 14;
  stored.dialWaitSeconds = 99;
  std::memcpy(stored.reserved651, "\x01\x02\x03\x04", 4);
  dostest::writeHostFile(hostPath("VORTEL.CFG"), bytesOf(stored));
  ConfigRecord record = defaultsFor("");
  EXPECT_EQ(readConfig(record, ""), 0);
  EXPECT_TRUE(bytesOf(record) == bytesOf(stored));
  EXPECT_FALSE(appeared("Configuration file not found"));
}

TEST_F(ConfigFileTest, ShortFileKeepsTheDefaultsForWhatItLacks) {
  ConfigRecord stored = defaultsFor("");
  std::strcpy(stored.dialPrefix1, "ATDP");
  std::string file = bytesOf(stored).substr(0, offsetof(ConfigRecord, comPorts));  // an older record
  dostest::writeHostFile(hostPath("VORTEL.CFG"), file);
  ConfigRecord record;
  std::memset(&record, 0x55, sizeof record);
  EXPECT_EQ(readConfig(record, ""), 0);
  EXPECT_STREQ(record.dialPrefix1, "ATDP");
  EXPECT_EQ(record.comPorts[1].baseAddress, 0x2F8);
  EXPECT_EQ(record.comPorts[1].irq, 3);
  EXPECT_STREQ(record.connectString, "CONNECT            ");
  EXPECT_EQ(readHost("VORTEL.CFG").size(), file.size());  // the file is left as it was
}

TEST_F(ConfigFileTest, OnlyTheProgramDirectoryIsLookedAt) {
  mkdir(hostPath("PROG").c_str(), 0777);
  ConfigRecord stored = defaultsFor("");
  stored.textColor = 3;
  dostest::writeHostFile(hostPath("VORTEL.CFG"), bytesOf(stored));  // the current directory
  ConfigRecord record;
  EXPECT_NE(readConfig(record, "T:\\PROG\\"), 0);
  EXPECT_EQ(record.textColor, 7);
  EXPECT_EQ(readHost("PROG/VORTEL.CFG").size(), 1408u);
}

TEST_F(ConfigFileTest, UnwritableDirectoryShowsTheErrorAndKeepsTheRecord) {
  ConfigRecord record;
  readConfig(record, "T:\\NO_SUCH\\");
  EXPECT_TRUE(appeared(errorCodeText(pc::dos::kErrNoEntry)) || appeared(errorCodeText(pc::dos::kErrNoPath)));
  EXPECT_TRUE(bytesOf(record) == bytesOf(defaultsFor("T:\\NO_SUCH\\")));
}

TEST_F(ConfigFileTest, ValuesThatIndexTablesStayInRange) {
  ConfigRecord hostile;
  std::memset(&hostile, 0xFF, sizeof hostile);
  dostest::writeHostFile(hostPath("VORTEL.CFG"), bytesOf(hostile));
  ConfigRecord r;
  ASSERT_EQ(readConfig(r, ""), 0);
  const ConfigRecord d = defaultsFor("");
  const PhoneEntry& e = r.defaultPhoneEntry;
  const PhoneEntry& de = d.defaultPhoneEntry;
  struct Field {
    const char* name;
    int value, expected;
  };
  const std::vector<Field> fields = {
      {"backgroundColor", r.backgroundColor, d.backgroundColor},
      {"textColor", r.textColor, d.textColor},
      {"comPortIndex", r.comPortIndex, d.comPortIndex},
      {"dateFormat", r.dateFormat, d.dateFormat},
      {"asciiUploadCrMode", r.asciiUploadCrMode, 0},
      {"asciiDownloadLfMode", r.asciiDownloadLfMode, 0},
      {"kermitFileFormat", r.kermitFileFormat, d.kermitFileFormat},
      {"kermitPacketSize", r.kermitPacketSize, d.kermitPacketSize},
      {"kermitPadCount", r.kermitPadCount, d.kermitPadCount},
      {"comPorts[7].irq", r.comPorts[7].irq, d.comPorts[7].irq},
      {"baudIndex", e.baudIndex, de.baudIndex},
      {"dataBits", e.dataBits, de.dataBits},
      {"parityIndex", e.parityIndex, de.parityIndex},
      {"stopBits", e.stopBits, de.stopBits},
      {"terminalType", e.terminalType, de.terminalType},
      {"dialPrefixIndex", e.dialPrefixIndex, de.dialPrefixIndex},
      {"defaultProtocol", e.defaultProtocol, de.defaultProtocol},
      // Not an index: carried as read.
      {"dialWaitSeconds", r.dialWaitSeconds, 0xFFFF},
      {"comPorts[7].baseAddress", r.comPorts[7].baseAddress, 0xFFFF},
  };
  for (const Field& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
  EXPECT_EQ(std::strlen(r.modemInitString), 40u);
  EXPECT_EQ(std::strlen(r.noConnectStrings[3]), 19u);
  EXPECT_EQ(std::strlen(e.password), 10u);

  // Values inside their ranges are kept, including the stored-only terminal type 4 and
  // the external protocols.
  ConfigRecord fine = d;
  fine.textColor = 15;
  fine.defaultPhoneEntry.terminalType = 4;
  fine.defaultPhoneEntry.defaultProtocol = 105;
  fine.comPorts[2].irq = 0x0307;  // the IRQ is the low byte
  ConfigRecord kept = fine;
  clampConfig(kept);
  EXPECT_TRUE(bytesOf(kept) == bytesOf(fine));
}

}  // namespace
