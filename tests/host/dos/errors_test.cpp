// Error numbers of failing calls, the host errno table and the critical errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "host/dos/dos_internal.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;

namespace {

// Checks which error number a failing call leaves behind. The errno table and failWithHostError
// are called directly with chosen host errors; after that, real calls on a temporary drive are
// made to fail and dosError() is read right after them. The number and the critical error are
// separate results: a write to read-only media gives 5 and raises critical error 0, while a full
// disk gives 28 and raises none. The critical errors gather in one shared list, which has to be
// cleared before a case can count its own.
TEST(DosErrorTable, HostErrnoGivesTheProgramsNumbers) {
  struct Case {
    int hostErrno, number;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},
      {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},       {EROFS, 5},   {ENOTEMPTY, 5},
      {EBADF, 6},   {ENOMEM, 8},  {ENODEV, 15},      {ENXIO, 15},  {EINVAL, 19},
      {EXDEV, 22},  {ENOSPC, 28}, {EDQUOT, 28},      {EEXIST, 35}, {EPROTO, 14},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::dos::errorFromHostErrno(c.hostErrno), c.number) << c.hostErrno;
}

class DosCriticalErrors : public dostest::TempDrive {};

TEST_F(DosCriticalErrors, ReadOnlyMediaAndInputOutputErrors) {
  struct Case {
    int hostErrno;
    bool writing;
    int number, critical;  // -1: no critical error
  } cases[] = {
      {EROFS, true, 5, 0},  {EROFS, false, 5, -1}, {EIO, true, 5, 10},
      {EIO, false, 5, 11},  {ENOSPC, true, 28, -1}, {EACCES, true, 5, -1},
  };
  for (const Case& c : cases) {
    // Without this the size check below would also count the records of earlier cases.
    dostest::criticalErrors().clear();
    // Drive 3 is passed in only to be found again in the record below.
    EXPECT_EQ(host::dos::failWithHostError(c.hostErrno, 3, c.writing), c.number);
    EXPECT_EQ(dos::dosError(), c.number);
    if (c.critical < 0) {
      EXPECT_TRUE(dostest::criticalErrors().empty()) << c.hostErrno;
    } else {
      ASSERT_EQ(dostest::criticalErrors().size(), 1u) << c.hostErrno;
      EXPECT_TRUE(dostest::criticalErrors()[0].disk);
      EXPECT_EQ(dostest::criticalErrors()[0].drive, 3);
      EXPECT_EQ(dostest::criticalErrors()[0].code, c.critical);
    }
  }
}

class DosErrors : public dostest::TempDrive {};

TEST_F(DosErrors, FailingCallsSetTheNumber) {
  make("old.txt", "old");
  make("new.txt", "new");
  makeDir("dir");
  make("dir/inside", "");

  struct Case {
    const char* what;
    // Makes the call and returns true when it failed in its own way: a null file or a non-zero
    // result.
    std::function<bool()> fails;
    int number;
  } cases[] = {
      {"open missing file", [] { return dos::open("MISSING.TXT", "rb") == nullptr; }, 2},
      {"open in missing directory", [] { return dos::open("NODIR\\X.TXT", "wb") == nullptr; }, 3},
      {"open below a file", [] { return dos::open("OLD.TXT\\X", "rb") == nullptr; }, 3},
      {"open a directory", [] { return dos::open("DIR", "rb") == nullptr; }, 5},
      {"write a directory", [] { return dos::open("dir", "wb") == nullptr; }, 5},
      {"open a wildcard", [] { return dos::open("*.TXT", "wb") == nullptr; }, 2},
      {"bad mode", [] { return dos::open("old.txt", "x") == nullptr; }, 19},
      {"rename onto existing", [] { return dos::rename("OLD.TXT", "NEW.TXT") != 0; }, 35},
      {"rename missing", [] { return dos::rename("GONE.TXT", "OTHER.TXT") != 0; }, 2},
      {"remove missing", [] { return dos::remove("GONE.TXT") != 0; }, 2},
      {"remove a directory", [] { return dos::remove("DIR") != 0; }, 5},
      {"make existing directory", [] { return dos::makeDirectory("Dir") != 0; }, 35},
      {"remove non-empty directory", [] { return dos::removeDirectory("DIR") != 0; }, 5},
      {"close nothing", [] { return dos::close(nullptr) != 0; }, 6},
  };
  for (const Case& c : cases) {
    // Reset so that a number left by the case before cannot satisfy the check when this call sets
    // none.
    dos::setDosError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(dos::dosError(), c.number) << c.what;
  }
  // The refused calls must leave the contents alone, above all the rename onto new.txt.
  EXPECT_EQ(dostest::readHostFile(host("old.txt")), "old");
  EXPECT_EQ(dostest::readHostFile(host("new.txt")), "new");
  EXPECT_TRUE(dostest::criticalErrors().empty());
}

// The read-only attribute is the owner's write permission; it holds for root too,
// as the DOS attribute does for everyone.
TEST_F(DosErrors, ReadOnlyFilesRefuseWritingAndRemoval) {
  make("ro.txt", "keep");
  chmod(host("ro.txt").c_str(), 0444);
  // These modes all ask to write. "wb" would also empty the file, which the last check of this
  // test would show.
  for (const char* mode : {"wb", "ab", "rb+", "wt"}) {
    EXPECT_EQ(dos::open("RO.TXT", mode), nullptr) << mode;
    EXPECT_EQ(dos::dosError(), dos::kErrAccess) << mode;
  }
  EXPECT_EQ(dos::remove("ro.txt"), -1);
  EXPECT_EQ(dos::dosError(), dos::kErrAccess);
  // Reading needs no write permission, so the same file still opens.
  dos::File* file = dos::open("ro.txt", "rb");
  ASSERT_NE(file, nullptr);
  dos::close(file);
  EXPECT_EQ(dostest::readHostFile(host("ro.txt")), "keep");
}

TEST_F(DosErrors, FullDiskIsNoSpace) {
  // The leading separator means the host root, so this is the host's own device, which can be
  // opened but answers writes with ENOSPC.
  dos::File* full = dos::open("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string block(8192, 'x');
  // Any short count will do; how much was taken before the failure is left open.
  EXPECT_LT(dos::write(full, block.data(), block.size()), block.size());
  EXPECT_EQ(dos::dosError(), dos::kErrNoSpace);
  EXPECT_TRUE(dos::hasError(full));
  dos::close(full);
  EXPECT_TRUE(dostest::criticalErrors().empty());
}

TEST_F(DosErrors, RenameMovesAndChangesCase) {
  make("a.txt", "A");
  makeDir("sub");
  // Both paths are looked up in any case, so a.txt moves into sub, but the new last name is kept
  // as written: B.TXT.
  ASSERT_EQ(dos::rename("A.TXT", "SUB\\B.TXT"), 0);
  EXPECT_EQ(dostest::readHostFile(host("sub/B.TXT")), "A");
  // The target already exists, as B.TXT. It is the very file being renamed, so this must not end
  // in number 35 like a rename onto another file.
  ASSERT_EQ(dos::rename("sub\\b.txt", "sub\\b.txt"), 0);  // only the case differs
  EXPECT_EQ(dostest::readHostFile(host("sub/b.txt")), "A");
  EXPECT_EQ(dos::rename("sub\\b.txt", "NODIR\\C.TXT"), -1);
  EXPECT_EQ(dos::dosError(), dos::kErrNoPath);
  ASSERT_EQ(dos::remove("SUB\\B.TXT"), 0);
  ASSERT_EQ(dos::changeDirectory("SUB"), 0);
  // The directory has been empty since B.TXT was removed, so the refusal can only come from its
  // being the current one.
  EXPECT_EQ(dos::removeDirectory("T:\\sub"), -1);  // the current directory
  EXPECT_EQ(dos::dosError(), dos::kErrRemoveCurrent);
  ASSERT_EQ(dos::changeDirectory(".."), 0);
  EXPECT_EQ(dos::removeDirectory("T:\\sub"), 0);
  ASSERT_EQ(dos::makeDirectory("New"), 0);
  struct stat info;
  // Asked of the host with this exact spelling, so the directory must have been created in the
  // case given.
  EXPECT_EQ(stat(host("New").c_str(), &info), 0);
}

}  // namespace
