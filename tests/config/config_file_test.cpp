// VORTEL.CFG: the missing file, a whole file, a short file, the program directory,
// values that would index past a table, and saving: whole or not at all, also when the
// writer is killed or the directory cannot be written.
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <random>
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

// Terminal types 0 to 5 are stored ones (4 only by an entry, 5 the Unix host type); one
// past them is replaced by the default.
TEST_F(ConfigFileTest, TerminalTypesUpToFiveAreKept) {
  const ConfigRecord d = defaultsFor("");
  for (int type = 0; type <= 6; ++type) {
    ConfigRecord r = d;
    r.defaultPhoneEntry.terminalType = static_cast<uint8_t>(type);
    clampConfig(r);
    EXPECT_EQ(r.defaultPhoneEntry.terminalType, type <= 5 ? type : d.defaultPhoneEntry.terminalType) << type;
  }
}

// Version v of the record: every text field and the numbers it sets say v, so a torn
// file cannot pass for any version.
ConfigRecord version(int v) {
  ConfigRecord r = defaultsFor("T:\\");
  std::string tag = "v" + std::to_string(v);
  setPaddedText(r.dialPrefix1, tag.c_str());
  setPaddedText(r.tagLine, tag.c_str());
  setPaddedText(r.noConnectStrings[3], tag.c_str());
  r.dialWaitSeconds = static_cast<uint16_t>(v);
  r.kermitPacketSize = static_cast<uint16_t>(v >> 16);
  return r;
}

bool completeVersion(const std::string& bytes) {
  if (bytes.size() != sizeof(ConfigRecord)) return false;
  ConfigRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  int v = std::atoi(r.dialPrefix1 + 1);
  return bytes == bytesOf(version(v));
}

TEST_F(ConfigFileTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  dostest::writeHostFile(hostPath("VORTEL.CFG"), bytesOf(version(1)));
  EXPECT_TRUE(writeConfig(version(2), ""));
  EXPECT_TRUE(readHost("VORTEL.CFG") == bytesOf(version(2)));
  EXPECT_EQ(access(hostPath("VORTEL.$$$").c_str(), F_OK), -1);
}

TEST_F(ConfigFileTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  const std::string path = hostPath("VORTEL.CFG");
  dostest::writeHostFile(path, bytesOf(version(0)));
  std::mt19937 random(1408);
  int saves = 0;  // rounds in which the child got a save through before it was killed
  for (int round = 1; round <= 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int v = round * 100000;; ++v) writeConfig(version(v), "");
    }
    // Every tenth round lets the child get a save through first, so that a slow or busy
    // machine, where 4 ms may not reach the first one, still kills between whole saves.
    auto savedThisRound = [&] { return std::atoi(dostest::readHostFile(path).c_str() + 1) >= round * 100000; };
    for (int wait = 0; round % 10 == 0 && wait < 20000 && !savedThisRound(); ++wait) usleep(500);
    usleep(std::uniform_int_distribution<int>(0, 4000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string file = dostest::readHostFile(path);
    EXPECT_TRUE(completeVersion(file));
    if (file.size() == sizeof(ConfigRecord) && std::atoi(file.c_str() + 1) >= round * 100000) ++saves;
  }
  EXPECT_GT(saves, 0);
  RecordProperty("rounds_with_a_save", saves);
}

TEST_F(ConfigFileTest, UnwritableDirectoryIsReportedAndTheOldFileStays) {
  // The writer runs without the rights to change the directory (root would have them,
  // so a child drops to an unprivileged user first). It reports through its exit status.
  const std::string old = bytesOf(version(7));
  mkdir(hostPath("RO").c_str(), 0777);
  dostest::writeHostFile(hostPath("RO/VORTEL.CFG"), old);
  chmod(hostPath("RO/VORTEL.CFG").c_str(), 0644);
  chmod(hostPath("RO").c_str(), 0555);
  chmod(hostPath("").c_str(), 0755);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    bool saved = writeConfig(version(8), "T:\\RO\\");
    if (saved) _exit(11);
    _exit(appeared(errorCodeText(pc::dos::kErrAccess)) ? 0 : 12);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(hostPath("RO").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop rights, 11: reported as saved, 12: no \"Permission denied\"";
  EXPECT_TRUE(readHost("RO/VORTEL.CFG") == old);
  EXPECT_EQ(access(hostPath("RO/VORTEL.$$$").c_str(), F_OK), -1);
}

}  // namespace
