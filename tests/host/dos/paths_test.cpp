// DOS paths on the host: drives, separators, case-insensitive lookup, current
// directories and device names.
#include <gtest/gtest.h>

#include <cctype>

#include "pc/backend/dos.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;

namespace {

// Turns DOS paths into host paths and compares them with a small tree on a temporary drive. A
// drive letter leads to its mapped root, a relative path starts from the drive's current
// directory, and a leading separator without a drive means the host root; existing components are
// then found in any letter case. Current directories are kept per drive, so a change affects how
// later relative paths resolve. A drive with no mapping fails the call with kErrNoDevice and
// raises a critical error if a handler is set.
class DosPaths : public dostest::TempDrive {
 protected:
  void SetUp() override {
    TempDrive::SetUp();
    makeDir("vortel");
    make("vortel/VORTEL.CFG");
    makeDir("Docs");
    make("Docs/ReadMe.txt");
    // Three names that differ only in case, which the host file system must keep apart. They let
    // the lookup choose between an exact match and the first in byte order.
    make("DATA.TXT");
    make("Data.txt");
    make("data.txt");
  }
};

std::string upper(std::string text) {
  // toupper is undefined for most negative values, which a plain char above 127 may have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(DosPaths, ResolvesAfterTheRules) {
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"T:\\VORTEL\\VORTEL.CFG", "vortel/VORTEL.CFG"},   // components found in any case
      {"t:\\vortel\\vortel.cfg", "vortel/VORTEL.CFG"},
      {"T:/Vortel\\vortel.Cfg", "vortel/VORTEL.CFG"},    // "/" and "\" mixed
      {"T:\\\\vortel//VORTEL.CFG", "vortel/VORTEL.CFG"}, // repeated separators
      {"T:\\data.txt", "data.txt"},                      // exact match wins
      {"T:\\Data.txt", "Data.txt"},
      {"T:\\DATA.TXT", "DATA.TXT"},
      {"T:\\dAtA.tXt", "DATA.TXT"},                      // no exact: first in byte order
      {"T:\\VORTEL\\New.File", "vortel/New.File"},       // missing last component as written
      {"T:\\NoDir\\Sub\\X.y", "NoDir/Sub/X.y"},
      {"T:\\docs\\.\\..\\DOCS\\readme.TXT", "Docs/ReadMe.txt"},
      {"T:\\", ""},
      {"T:docs\\readme.txt", "Docs/ReadMe.txt"},         // relative to T:'s directory
      {"docs\\readme.txt", "Docs/ReadMe.txt"},           // relative to the current drive
  };
  for (const Case& c : cases) {
    // An empty entry stands for the drive root, which comes back without a separator at the end.
    std::string expected = c.host.empty() ? root_ : host(c.host);
    EXPECT_EQ(dos::hostPath(c.dos), expected) << c.dos;
  }
  EXPECT_TRUE(dostest::criticalErrors().empty());
}

TEST_F(DosPaths, LeadingSeparatorIsTheHostRoot) {
  // The host directories leading to the drive are found in any case too, not just the part below
  // it.
  EXPECT_EQ(dos::hostPath(upper(root_) + "\\VORTEL\\vortel.cfg"), host("vortel/VORTEL.CFG"));
  std::string backslashed = root_;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  EXPECT_EQ(dos::hostPath(backslashed + "\\Docs/readme.txt"), host("Docs/ReadMe.txt"));
  EXPECT_EQ(dos::hostPath("\\"), "/");
}

TEST_F(DosPaths, CurrentDirectoryPerDrive) {
  EXPECT_EQ(dos::currentDirectory(), "T:\\");
  ASSERT_EQ(dos::changeDirectory("VORTEL"), 0);
  EXPECT_EQ(dos::currentDirectory(), "T:\\vortel");
  EXPECT_EQ(dos::hostCurrentDirectory(), host("vortel"));
  EXPECT_EQ(dos::hostPath("vortel.cfg"), host("vortel/VORTEL.CFG"));
  EXPECT_EQ(dos::hostPath("..\\docs\\README.TXT"), host("Docs/ReadMe.txt"));
  // There is no separator after the colon, so the path starts at the drive's current directory and
  // not at its root.
  EXPECT_EQ(dos::hostPath("T:VORTEL.CFG"), host("vortel/VORTEL.CFG"));
  EXPECT_EQ(dos::hostPath("\\"), "/");

  // Another drive keeps a directory of its own; naming it does not switch drives.
  dos::mapDrive('S', host("Docs"));
  // Made below T:, the same directory is also S:\Sub.
  makeDir("Docs/Sub");
  ASSERT_EQ(dos::changeDirectory("s:\\SUB"), 0);
  EXPECT_EQ(dos::currentDirectory(), "T:\\vortel");
  // The file does not exist, yet the result shows that S: remembers its own directory while T: is
  // current.
  EXPECT_EQ(dos::hostPath("S:x.txt"), host("Docs/Sub/x.txt"));
  // Takes the drive counted from 0 for A, so S is 18.
  ASSERT_EQ(dos::setCurrentDrive('S' - 'A'), 0);
  EXPECT_EQ(dos::currentDirectory(), "S:\\Sub");
  ASSERT_EQ(dos::setCurrentDrive('T' - 'A'), 0);
  dos::mapDrive('S', "");

  EXPECT_EQ(dos::changeDirectory("NoSuchDir"), -1);
  EXPECT_EQ(dos::dosError(), dos::kErrNoPath);
  EXPECT_EQ(dos::changeDirectory("vortel.cfg"), -1);  // a file is no directory
  // Both failed changes must leave the directory as it was.
  EXPECT_EQ(dos::currentDirectory(), "T:\\vortel");

  // An absolute host directory outside the drive is shown as its host path.
  ASSERT_EQ(dos::changeDirectory("/"), 0);
  EXPECT_EQ(dos::currentDirectory(), "/");
  // What currentDirectory returns can be given back to changeDirectory, even when it is a host
  // path.
  ASSERT_EQ(dos::changeDirectory(dos::currentDirectory()), 0);
  EXPECT_EQ(dos::setCurrentDrive('Q' - 'A'), -1);  // unmapped
  EXPECT_EQ(dos::currentDrive(), 'T' - 'A');
}

TEST_F(DosPaths, UnmappedDriveIsNotReadyOncePerOperation) {
  EXPECT_FALSE(dos::driveMapped('Q'));
  EXPECT_EQ(dos::hostPath("Q:\\DIR\\FILE.TXT"), "");
  EXPECT_EQ(dos::dosError(), dos::kErrNoDevice);
  ASSERT_EQ(dostest::criticalErrors().size(), 1u);
  const dos::CriticalError& error = dostest::criticalErrors()[0];
  EXPECT_TRUE(error.disk);
  EXPECT_EQ(error.drive, 'Q' - 'A');
  EXPECT_EQ(error.code, 2);

  dostest::criticalErrors().clear();
  EXPECT_EQ(dos::open("q:file", "rb"), nullptr);
  // Both names are on the unmapped drive, yet the call may raise only one error; the count of four
  // below depends on it.
  EXPECT_EQ(dos::rename("Q:\\A", "Q:\\B"), -1);
  EXPECT_EQ(dos::changeDirectory("Q:\\"), -1);
  // Counts drives from 1 for A, unlike setCurrentDrive, so Q is 17.
  EXPECT_EQ(dos::freeSpace('Q' - 'A' + 1), -1);
  EXPECT_EQ(dostest::criticalErrors().size(), 4u);

  // Without a handler the operation just fails.
  dos::setCriticalErrorHandler(nullptr);
  EXPECT_EQ(dos::open("Q:\\FILE", "wb"), nullptr);
  EXPECT_EQ(dos::dosError(), dos::kErrNoDevice);
}

TEST(DosDevices, NamesInAnyCaseAndDirectory) {
  struct Case {
    const char* path;
    const char* device;
  } cases[] = {
      {"CON", "CON"},   {"con", "CON"},      {"Prn", "PRN"},       {"aux", "AUX"},
      {"nul", "NUL"},   {"NUL:", "NUL"},     {"com1", "COM1"},     {"COM8", "COM8"},
      {"com9", ""},     {"COM", ""},         {"lpt1", "LPT1"},     {"LPT3:", "LPT3"},
      {"LPT4", ""},     {"C:\\DL\\prn", "PRN"}, {"c:nul", "NUL"},  {"/tmp/Lpt2", "LPT2"},
      {"NUL.TXT", ""},  {"CONFIG", ""},      {"PRN\\X", ""},       {"", ""},
  };
  // Only the last component decides, a closing colon is ignored, and an extension makes it a plain
  // name. The numbers stop at COM8 and LPT3.
  for (const auto& c : cases) EXPECT_EQ(dos::deviceName(c.path), c.device) << c.path;
  EXPECT_EQ(dos::hostPath("Nul"), "/dev/null");
  // A printer has no host path, so it gives the same empty result and error number as an unmapped
  // drive.
  EXPECT_EQ(dos::hostPath("LPT1"), "");
  EXPECT_EQ(dos::dosError(), dos::kErrNoDevice);
}

// Runs without the fixture, so C: is checked with no temporary drive set up for this test.
TEST(DosDrives, CIsHomeByDefaultAndFreeSpaceIsReported) {
  ASSERT_TRUE(dos::driveMapped('C'));
  EXPECT_FALSE(dos::driveRoot('C').empty());
  EXPECT_GT(dos::freeSpace(0), 0);
  EXPECT_GT(dos::freeSpace(3), 0);
}

}  // namespace
