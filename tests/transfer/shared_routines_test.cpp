// The routines every protocol shares: the check values, received-name confinement, the
// file-information block, name collisions and the wildcard enumeration.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"
#include "transfer/crc.h"
#include "transfer/file_info_block.h"
#include "transfer/received_name.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_values.h"
#include "pc/backend/dos.h"

namespace {

// crc16Update expects the message to be followed by 16 zero bits, so the sender pushes two zero
// bytes through before the register holds the check value. Empty data therefore gives 0.
uint16_t senderCrc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char c : data) crc = crc16Update(c, crc);
  return crc16Update(0, crc16Update(0, crc));
}

// CRC-32 needs no trailing zeros: the register starts with all bits set and is complemented at the
// end. For empty data the two cancel out and give 0.
uint32_t crc32Of(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) crc = crc32Update(c, crc);
  return ~crc;
}

TEST(TransferCrc, CheckValuesAndReceiverResidues) {
  struct Case {
    std::string data;
    uint16_t crc16;
    uint32_t crc32;
  };
  // The first three rows hold fixed check values. The row of 128 Ctrl-Z bytes takes its values
  // from the helpers above, so what it really tests is the receiver's side below.
  const Case cases[] = {
      {"123456789", 0x31C3, 0xCBF43926u},
      {"", 0x0000, 0x00000000u},
      {"A", 0x58E5, 0xD3D99E8Bu},
      {std::string(128, '\x1A'), senderCrc16(std::string(128, '\x1A')), crc32Of(std::string(128, '\x1A'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    EXPECT_EQ(senderCrc16(c.data), c.crc16);
    EXPECT_EQ(crc32Of(c.data), c.crc32);
    // A receiver feeding data and both check bytes (high first) ends at 0.
    uint16_t r16 = 0;
    // The receiver adds no zero bytes: the two check bytes take their place. For "123456789" it
    // feeds 0x31, then 0xC3, and the register cancels to 0.
    for (unsigned char ch : c.data) r16 = crc16Update(ch, r16);
    r16 = crc16Update(static_cast<uint8_t>(c.crc16 >> 8), r16);
    EXPECT_EQ(crc16Update(static_cast<uint8_t>(c.crc16), r16), 0);
    // ... and for CRC-32 (complement, low byte first) at the fixed residue.
    uint32_t r32 = 0xFFFFFFFFu;
    for (unsigned char ch : c.data) r32 = crc32Update(ch, r32);
    // Low byte first: 0xCBF43926 is fed as 0x26, 0x39, 0xF4, 0xCB. The result is the same constant
    // whatever the data was, so a receiver need not separate the check bytes from the data.
    for (int i = 0; i < 4; ++i) r32 = crc32Update(static_cast<uint8_t>(c.crc32 >> (8 * i)), r32);
    EXPECT_EQ(r32, kCrc32Residue);
  }
  // One flipped bit anywhere is caught.
  std::string data = "123456789";
  // Turns the "5" (0x35) into "%" (0x25).
  data[4] ^= 0x10;
  EXPECT_NE(senderCrc16(data), 0x31C3);
  EXPECT_NE(crc32Of(data), 0xCBF43926u);
}

TEST(ReceivedName, OnlyTheLastComponentAndNeverDotOrDotDot) {
  struct Case {
    std::string received;
    bool accepted;
    std::string name;
  };
  // Both slashes and the colon separate components, and only what follows the last one counts.
  // "dir/sub/" is refused because nothing follows; "..." is accepted because only one or two dots
  // are special. Outer blanks go, while control characters stay in the name.
  const Case cases[] = {
      {"file.zip", true, "file.zip"},
      {"../x", true, "x"},
      {"/etc/x", true, "x"},
      {"a\\..\\b", true, "b"},
      {"C:x", true, "x"},
      {"C:\\DOS\\..\\AUTOEXEC.BAT", true, "AUTOEXEC.BAT"},
      {"dir/sub/", false, ""},
      {"..", false, ""},
      {".", false, ""},
      {"x/..", false, ""},
      {"a/.", false, ""},
      {"   ", false, ""},
      {"", false, ""},
      {"  spaced name.txt  ", true, "spaced name.txt"},
      {"...", true, "..."},
      {"bell\a\x1b[2J.txt", true, "bell\a\x1b[2J.txt"},
      {"a very long name well past twelve characters.tar.gz", true,
       "a very long name well past twelve characters.tar.gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    // Starts with junk so that a refused name is seen to leave an empty string, not the old
    // content.
    char name[256] = "junk";
    EXPECT_EQ(confineReceivedName(c.received.data(), c.received.size(), name, sizeof name), c.accepted);
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(std::strpbrk(name, "/\\:"), nullptr);
  }
  // The length bounds the read: the name stops there even without a NUL.
  char name[8];
  EXPECT_TRUE(confineReceivedName("abcdefghijkl", 3, name, sizeof name));
  EXPECT_EQ(std::string(name), "abc");
  // Eight bytes of room hold seven characters and the NUL.
  EXPECT_TRUE(confineReceivedName("abcdefghijkl", 12, name, sizeof name));
  EXPECT_EQ(std::string(name), "abcdefg");  // cut to the room given
  // The first seven characters are "abcdef" and a blank, so trimming has to happen after the cut
  // as well.
  EXPECT_TRUE(confineReceivedName("abcdef  xyz", 11, name, sizeof name));
  EXPECT_EQ(std::string(name), "abcdef");   // no blank left at the cut
  // Room for two characters leaves "..", so the dot check must also look at the shortened name,
  // not just the received one.
  EXPECT_FALSE(confineReceivedName("..xyz", 5, name, 3));  // a cut that would leave ".."
}

// A name, its NUL and the fields after it.
std::string fields(const std::string& name, const std::string& rest) { return name + '\0' + rest; }

// Builds a 128-byte header block. The zero fill ends the last field, and longer text is cut at 128
// bytes.
std::vector<uint8_t> block(const std::string& text) {
  std::vector<uint8_t> b(128, 0);
  std::memcpy(b.data(), text.data(), text.size() < 128 ? text.size() : 128);
  return b;
}

TEST(FileInfoBlock, ParseTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    // The return value expected is the raw first byte of the block, before any directory is
    // stripped: "C:\UP\new.zip" gives 'C' although the name becomes "new.zip". A 0 means the batch
    // has ended, while a refused name still returns its first byte with an empty name.
    int first;
    std::string name;
    // The length is decimal and the time octal. With " 17 0 0" the length field is empty and the
    // time is octal 17, which is 15. A time such as "1289" with a digit outside octal counts as 0,
    // not as its leading "12".
    uint32_t length, time;
  };
  // Reading the name has to stop at 128 bytes here, since no NUL ends it.
  std::vector<uint8_t> full(128, 'n');  // a name without NUL filling the block
  const Case cases[] = {
      {"lrzsz style", block(fields("data.bin", "100000 14712345670 100644 0 1 100000")), 'd', "data.bin",
       100000, 014712345670},
      {"ours", block(fields("file.txt", "1025 1 0 0")), 'f', "file.txt", 1025, 1},
      {"no more files", block(""), 0, "", 0, 0},
      {"empty length", block(fields("x", " 17 0 0")), 'x', "x", 0, 017},
      {"no time", block(fields("x", "12")), 'x', "x", 12, 0},
      {"time not octal", block(fields("x", "12 1289 0 0")), 'x', "x", 12, 0},
      {"directory stripped", block(fields("C:\\UP\\new.zip", "5 0")), 'C', "new.zip", 5, 0},
      {"escape refused", block(fields("../..", "5 0")), '.', "", 5, 0},
      {"name fills the block", full, 'n', std::string(128, 'n'), 0, 0},
      {"long name kept", block(fields("twenty-six-characters.text", "3 0")), 't', "twenty-six-characters.text",
       3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char name[256];
    // Nonzero at the start, so the rows expecting 0 prove that the parser sets both values even
    // when the fields are missing.
    uint32_t length = 99, time = 99;
    EXPECT_EQ(parseFileInfoBlock(c.data.data(), name, length, time), c.first);
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(time, c.time);
  }
}

// The routines under test report errors on the screen, so the fixture sets up a UI on top of the
// temporary drive and takes it down in the reverse order.
class TransferFilesTest : public dostest::TempDrive {
 protected:
  void SetUp() override {
    TempDrive::SetUp();
    uitest::setUpUi();
  }
  void TearDown() override {
    uitest::tearDownUi();
    TempDrive::TearDown();
  }
};

TEST_F(TransferFilesTest, BuiltBlockIsLowerCaseAndParsesBack) {
  const std::string longName = "Quarterly-Report-2026-Final.TXT";
  make(longName, std::string(1100, 'x'));
  ASSERT_EQ(pc::dos::setFileModifiedLocal(host(longName), 1700000000), 0);
  std::string path = "T:\\" + longName;
  TransferFile* file = nullptr;
  ASSERT_TRUE(openTransferFile(file, path.c_str(), "rb"));
  uint8_t data[128];
  buildFileInfoBlock(file, path.c_str(), data);
  closeTransferFile(file);
  // The name has 31 characters; the explicit count of 32 keeps its NUL in the string. 14524770400
  // is 1700000000 in octal, the time set above.
  std::string expected = std::string("quarterly-report-2026-final.txt\0", 32) + "1100 " + "14524770400" + " 0 0";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), expected.size()), expected);
  for (size_t i = expected.size(); i < 128; ++i) EXPECT_EQ(data[i], 0) << i;
  char name[256];
  uint32_t length = 0, time = 0;
  EXPECT_EQ(parseFileInfoBlock(data, name, length, time), 'q');
  EXPECT_EQ(std::string(name), "quarterly-report-2026-final.txt");
  EXPECT_EQ(length, 1100u);
  EXPECT_EQ(time, 1700000000u);
}

TEST_F(TransferFilesTest, BuiltBlockCutsOnlyWhatDoesNotFit) {
  const std::string longName(140, 'a');
  std::string path = "T:\\" + longName.substr(0, 100);
  make(longName.substr(0, 100), "abc");
  TransferFile* file = nullptr;
  ASSERT_TRUE(openTransferFile(file, path.c_str(), "rb"));
  uint8_t data[128];
  buildFileInfoBlock(file, path.c_str(), data);
  closeTransferFile(file);
  char name[256];
  uint32_t length = 0, time = 0;
  parseFileInfoBlock(data, name, length, time);
  EXPECT_EQ(length, 3u);  // the numbers always fit
  EXPECT_EQ(data[127], 0);
  // The name may come back shortened, but what is left must be an unaltered start of the original,
  // more than 90 characters long.
  EXPECT_EQ(std::string(name), std::string(std::strlen(name), 'a'));
  EXPECT_GT(std::strlen(name), 90u);
}

TEST_F(TransferFilesTest, NameCollisionsTakeTheNextFreeVersion) {
  struct Case {
    std::vector<std::string> existing;
    std::string path;
    int result;
    std::string resolved;
  };
  // FILE.ZIP and FILE.ZI0 to FILE.ZI9 together leave no digit free.
  std::vector<std::string> allVersions = {"FILE.ZIP"};
  for (char d = '0'; d <= '9'; ++d) allVersions.push_back(std::string("FILE.ZI") + d);
  // A version replaces the last character of the extension with a digit, starting at 0. An
  // extension already ending in a digit counts on from it: DATA.005 gives DATA.006, and DATA.009
  // has no successor. On failure the path stays as it was.
  const Case cases[] = {
      {{}, "T:\\FILE.ZIP", 0, "T:\\FILE.ZIP"},
      {{"FILE.ZIP"}, "T:\\FILE.ZIP", 0, "T:\\FILE.ZI0"},
      {{"FILE.TXT", "FILE.TX0"}, "T:\\FILE.TXT", 0, "T:\\FILE.TX1"},
      {{"file.txt"}, "T:\\FILE.TXT", 0, "T:\\FILE.TX0"},  // found without regard to case
      {{"DATA.005"}, "T:\\DATA.005", 0, "T:\\DATA.006"},
      {{"DATA.009"}, "T:\\DATA.009", -1, "T:\\DATA.009"},
      {allVersions, "T:\\FILE.ZIP", -1, "T:\\FILE.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " with " + std::to_string(c.existing.size()) + " existing");
    for (const std::string& name : c.existing) make(name, "old");
    char path[256];
    std::snprintf(path, sizeof path, "%s", c.path.c_str());
    // The failing cases need a key to leave the error box; the others must finish without asking
    // for one.
    uitest::setKeys(c.result == -1 ? "{Enter}" : "");
    EXPECT_EQ(resolveNameCollision(path), c.result);
    EXPECT_EQ(std::string(path), c.resolved);
    // Running out of versions waits for a key on an error box.
    const auto& screens = uitest::screensAtKeys();
    ASSERT_EQ(screens.size(), c.result == -1 ? 1u : 0u);
    if (c.result == -1) {
      bool shown = false;
      for (int row = 1; row <= 25; ++row)
        shown = shown || screens.back().text(row).find("Too many versions of same file!") != std::string::npos;
      EXPECT_TRUE(shown);
    }
    // Finding a free version must not touch the files already there. They are then removed, so the
    // next case starts without them.
    for (const std::string& name : c.existing) EXPECT_EQ(dostest::readHostFile(host(name)), "old");
    for (const std::string& name : c.existing) std::remove(host(name).c_str());
  }
}

TEST_F(TransferFilesTest, MatchingFilesCarryThePatternsDirectory) {
  makeDir("up");
  make("up/b.zip", "1");
  make("up/a.zip", "22");
  make("up/c.txt", "333");
  char path[256];
  std::vector<std::string> found;
  // The search position is kept between calls. This flag makes the next call start a new search;
  // it is false while a search is under way and true again once one runs out.
  setWildcardRestart(true);
  while (nextMatchingFile("T:\\UP\\*.ZIP", path)) found.push_back(path);
  // The names come back sorted, although b.zip was made first. The directory part is copied from
  // the pattern as typed, while the file name keeps its case on disk.
  EXPECT_EQ(found, (std::vector<std::string>{"T:\\UP\\a.zip", "T:\\UP\\b.zip"}));
  EXPECT_STREQ(path, "");
  EXPECT_TRUE(wildcardRestart());
  // The search that ran out starts again from the top.
  EXPECT_TRUE(nextMatchingFile("T:up/*.txt", path));
  EXPECT_STREQ(path, "T:up/c.txt");
  EXPECT_FALSE(wildcardRestart());
  // This call continues the search and finds nothing more, which sets the flag again, so the next
  // call really looks in T:\NONE.
  EXPECT_FALSE(nextMatchingFile("T:up/*.txt", path));
  EXPECT_FALSE(nextMatchingFile("T:\\NONE\\*.*", path));
  EXPECT_EQ(pathFileSize("T:\\UP\\C.TXT"), 3u);
  // A missing file gives 0, the same as an empty one.
  EXPECT_EQ(pathFileSize("T:\\UP\\MISSING"), 0u);
}

TEST_F(TransferFilesTest, HostileNamesLandInsideTheDownloadDirectory) {
  // A header as a batch receiver takes it: parse, put the download directory in front,
  // find a free version, create the file.
  makeDir("dl");
  // Sits where "../x" would land from dl, so an escape would either overwrite it or add a file
  // beside it.
  make("x", "outside");
  // Five of these seven names reduce to "x", so the test also relies on the collision step to give
  // each header its own file.
  const std::string names[] = {"../x", "/etc/x", "a\\..\\b", "C:x", "dl/../../x", "ctl\x01\x1b[31mname", "..\\..\\x"};
  for (const std::string& hostile : names) {
    SCOPED_TRACE(hostile);
    std::vector<uint8_t> header = block(fields(hostile, "5 0"));
    char name[256];
    uint32_t length = 0, time = 0;
    parseFileInfoBlock(header.data(), name, length, time);
    ASSERT_NE(name[0], 0);
    // The directory goes in front only after parsing has confined the name; its own separators
    // would otherwise be taken for part of the received path.
    prefixDirectory("T:\\DL", name);
    ASSERT_EQ(resolveNameCollision(name), 0);
    TransferFile* file = nullptr;
    ASSERT_TRUE(openTransferFile(file, name, "wb"));
    // Opening with "wb" already creates the file, so the next header's collision check sees it
    // without any data written.
    closeTransferFile(file);
    std::string created = std::string(name).substr(std::strlen("T:\\DL\\"));
    EXPECT_EQ(std::string(name).rfind("T:\\DL\\", 0), 0u);
    EXPECT_EQ(created.find_first_of("/\\:"), std::string::npos);
  }
  EXPECT_EQ(dostest::readHostFile(host("x")), "outside");
  // Every file created is a plain file directly in dl, one per header; nothing else
  // appeared beside dl.
  int inDl = 0;
  for (const auto& entry : std::filesystem::directory_iterator(host("dl"))) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    ++inDl;
  }
  EXPECT_EQ(inDl, static_cast<int>(std::size(names)));
  int inRoot = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) inRoot += entry.path().filename() != "dl";
  EXPECT_EQ(inRoot, 1);  // the old x
}

TEST_F(TransferFilesTest, LengthAndTimeSetOnlyWhenGiven) {
  make("r.bin", std::string(256, 'r'));
  // Zero stands for a length or time the sender did not give, and leaves the file alone.
  setFileLength("T:\\R.BIN", 0);
  setFileTime("T:\\R.BIN", 0);
  EXPECT_EQ(pathFileSize("T:\\R.BIN"), 256u);
  setFileLength("T:\\R.BIN", 100);
  EXPECT_EQ(dostest::readHostFile(host("r.bin")), std::string(100, 'r'));
  // A length beyond the end extends the file. The time is set after this, since changing the
  // length would also update the modification time.
  setFileLength("T:\\R.BIN", 300);
  EXPECT_EQ(pathFileSize("T:\\R.BIN"), 300u);
  setFileTime("T:\\R.BIN", 1600000000);
  EXPECT_EQ(pathFileTime("T:\\R.BIN"), 1600000000u);
  TransferFile* file = nullptr;
  ASSERT_TRUE(openTransferFile(file, "T:\\R.BIN", "rb"));
  EXPECT_EQ(openFileTime(file), 1600000000u);  // even, so DOS's 2-second step keeps it
  EXPECT_EQ(openFileLength(file), 300u);
  closeTransferFile(file);
}

TEST_F(TransferFilesTest, ReadsPadWithCtrlZAndWritesReportAFullDisk) {
  make("five", "12345");
  TransferFile* file = nullptr;
  ASSERT_TRUE(openTransferFile(file, "T:\\FIVE", "rb"));
  uint8_t buffer[8];
  // Returns the 5 bytes really read, not the 8 filled, so a caller can tell data from padding. At
  // the end of the file it returns 0.
  EXPECT_EQ(readPaddedBlock(file, buffer, 8), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("12345\x1A\x1A\x1A"));
  EXPECT_TRUE(transferFileAtEnd(file));
  EXPECT_EQ(readPaddedBlock(file, buffer, 8), 0);
  closeTransferFile(file);

  uitest::watchRow(14);
  EXPECT_FALSE(openTransferFile(file, "T:\\NO\\SUCH\\DIR\\X", "wb"));
  EXPECT_EQ(uitest::messages().size(), 1u);
  // Writes to /dev/full fail as on a full disk. Where the device is missing this part is skipped.
  // Mapping F: to /dev lets a DOS path reach it.
  if (access("/dev/full", W_OK) == 0) {
    pc::dos::mapDrive('F', "/dev");
    ASSERT_TRUE(openTransferFile(file, "F:\\full", "wb"));
    std::vector<uint8_t> data(1 << 16, 'x');  // more than the stream buffers
    uitest::watchRow(14);
    EXPECT_FALSE(writeTransferBlock(file, data.data(), static_cast<int>(data.size())));
    EXPECT_EQ(uitest::messages(), std::vector<std::string>{"Destination disk is full!"});
    closeTransferFile(file);
    pc::dos::mapDrive('F', "");
  }
}

}  // namespace
