// Safe saves: the temporary file, the backup, the atomic replace and their failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pc/dos.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;
using dostest::readHostFile;

namespace {

// Puts files in place, saves through dos::saveFileSafely and compares the host directory
// afterwards with the outcome expected. The new bytes pass through the temporary file DATA.$$$,
// which must be gone at the end whether the save worked or not. The old file either becomes the
// backup or is replaced outright. The replace and commit calls are also tested by themselves,
// without a whole save around them.
class SafeSaveTest : public dostest::TempDrive {
 protected:
  // Asks the host for this exact spelling, so DATA.BIN and data.bin are different files here.
  bool present(const std::string& name) const { return access(host(name).c_str(), F_OK) == 0; }
};

TEST_F(SafeSaveTest, OutcomesOfASave) {
  // A read-only target is refused when it would be overwritten. With a backup asked for it moves
  // aside under the backup name instead, so that save goes through. A read-only backup stays as it
  // is and does not stop the save.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;  // host files
    const char* path;
    const char* backup;
    const char* readOnly;  // host file made read-only, or nullptr
    dos::SafeSave result;
    int error;
    std::vector<std::pair<std::string, std::string>> after;   // host files (content or "-" for absent)
  } cases[] = {
      {"first save, nothing to back up", {}, "DATA.BIN", "DATA.OLD", nullptr, dos::SafeSave::Saved, 0,
       {{"DATA.BIN", "new"}, {"DATA.OLD", "-"}, {"DATA.$$$", "-"}}},
      {"old file becomes the backup", {{"DATA.BIN", "old"}, {"DATA.OLD", "older"}}, "DATA.BIN", "DATA.OLD",
       nullptr, dos::SafeSave::Saved, 0, {{"DATA.BIN", "new"}, {"DATA.OLD", "old"}, {"DATA.$$$", "-"}}},
      {"no backup asked for", {{"DATA.BIN", "old"}}, "DATA.BIN", "", nullptr, dos::SafeSave::Saved, 0,
       {{"DATA.BIN", "new"}, {"DATA.OLD", "-"}}},
      {"stale temporary file", {{"DATA.$$$", "half"}}, "DATA.BIN", "DATA.OLD", nullptr,
       dos::SafeSave::Saved, 0, {{"DATA.BIN", "new"}, {"DATA.$$$", "-"}}},
      {"name in another letter case", {{"data.bin", "old"}}, "DATA.BIN", "DATA.OLD", nullptr,
       dos::SafeSave::Saved, 0, {{"data.bin", "new"}, {"DATA.BIN", "-"}, {"DATA.OLD", "old"}}},
      {"backup missing, file missing: backup kept", {{"DATA.OLD", "older"}}, "DATA.BIN", "DATA.OLD",
       nullptr, dos::SafeSave::Saved, 0, {{"DATA.BIN", "new"}, {"DATA.OLD", "older"}}},
      {"read-only file, no backup", {{"DATA.BIN", "old"}}, "DATA.BIN", "", "DATA.BIN", dos::SafeSave::NotCreated,
       dos::kErrAccess, {{"DATA.BIN", "old"}, {"DATA.$$$", "-"}}},
      {"read-only file becomes the backup", {{"DATA.BIN", "old"}}, "DATA.BIN", "DATA.OLD", "DATA.BIN",
       dos::SafeSave::Saved, 0, {{"DATA.BIN", "new"}, {"DATA.OLD", "old"}, {"DATA.$$$", "-"}}},
      {"read-only backup stays, the save goes on", {{"DATA.BIN", "old"}, {"DATA.OLD", "older"}}, "DATA.BIN",
       "DATA.OLD", "DATA.OLD", dos::SafeSave::Saved, 0,
       {{"DATA.BIN", "new"}, {"DATA.OLD", "older"}, {"DATA.$$$", "-"}}},
      {"no such directory", {}, "NODIR\\DATA.BIN", "NODIR\\DATA.OLD", nullptr, dos::SafeSave::NotCreated,
       dos::kErrNoPath, {{"DATA.$$$", "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before left, as the cases share one directory. Where a file is absent
    // the calls fail, which does not matter.
    for (const char* name : {"DATA.BIN", "data.bin", "DATA.OLD", "DATA.$$$"}) {
      chmod(host(name).c_str(), 0644);
      unlink(host(name).c_str());
    }
    for (const auto& [name, bytes] : c.before) make(name, bytes);
    // Set last, once the contents are in place.
    if (c.readOnly) chmod(host(c.readOnly).c_str(), 0444);
    // The temporary file belongs in the target's directory. Only the NODIR case has a separator in
    // its path, and it must fail there without leaving DATA.$$$ in the drive's root.
    std::string folder = std::string(c.path).find('\\') == std::string::npos ? "" : "NODIR\\";
    dos::setDosError(0);
    EXPECT_EQ(dos::saveFileSafely(c.path, "new", 3, folder + "DATA.$$$", c.backup), c.result);
    // The number is compared only after a failed save; the error column of the other cases is not
    // looked at.
    if (c.result != dos::SafeSave::Saved) {
      EXPECT_EQ(dos::dosError(), c.error);
    }
    for (const auto& [name, bytes] : c.after) {
      SCOPED_TRACE(name);
      if (bytes == "-") EXPECT_FALSE(present(name));
      else EXPECT_EQ(readHostFile(host(name)), bytes);
    }
  }
}

TEST_F(SafeSaveTest, ReplaceAndCommit) {
  make("A.TMP", "new");
  make("a.dat", "old");
  ASSERT_EQ(dos::replaceFile("A.TMP", "A.DAT"), 0);  // DOS rename would refuse: A.DAT exists
  // The target keeps the host name it had, a.dat, though the call named A.DAT.
  EXPECT_EQ(readHostFile(host("a.dat")), "new");
  EXPECT_FALSE(present("A.TMP"));
  EXPECT_EQ(dos::replaceFile("GONE.TMP", "A.DAT"), -1);
  EXPECT_EQ(dos::dosError(), dos::kErrNoEntry);
  // A missing source must leave the target whole.
  EXPECT_EQ(readHostFile(host("a.dat")), "new");

  // NUL is included because a device has no stored data to commit, and commitFile must still
  // report success.
  for (const char* name : {"C.DAT", "NUL"}) {
    SCOPED_TRACE(name);
    dos::File* file = dos::open(name, "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(dos::write(file, "abc", 3), 3u);
    EXPECT_EQ(dos::commitFile(file), 0);
    EXPECT_EQ(dos::close(file), 0);
  }
  EXPECT_EQ(readHostFile(host("C.DAT")), "abc");
}

}  // namespace
