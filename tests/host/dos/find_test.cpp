// Directory search: wildcards, case, attributes, the FindData fields, ends of searches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/dos_temp_drive.h"

namespace dos = pc::dos;

namespace {

// Searches a small directory tree with findFirst and findNext and checks the names, their order
// and the fields of FindData. A result of 0 means an entry was found; a search that matches
// nothing starts with kErrNoEntry, and one that has run out ends with kErrNoMoreFiles. The
// caller's FindData carries the search from call to call, so the tests also reuse it, close it
// early and fill it with garbage.
class DosFind : public dostest::TempDrive {
 protected:
  void SetUp() override {
    TempDrive::SetUp();
    for (const char* name : {"A.TXT", "b.txt", "ab.TXT", "Readme", "c.doc", ".hidden"}) make(name, "12345");
    makeDir("SubDir");
    make("SubDir/inner.txt");
  }
  std::vector<std::string> names(const std::string& pattern, uint8_t attributes = 0) {
    std::vector<std::string> found;
    dos::FindData data;
    // Stops at the first non-zero result, so an error also yields just the names found so far.
    for (int r = dos::findFirst(pattern, attributes, data); r == 0; r = dos::findNext(data))
      found.push_back(data.name);
    return found;
  }
  using Names = std::vector<std::string>;
};

TEST_F(DosFind, WildcardsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    uint8_t attributes;
    Names expected;
  } cases[] = {
      {"*.*", 0, {"A.TXT", "Readme", "ab.TXT", "b.txt", "c.doc"}},
      {"*", 0, {"A.TXT", "Readme", "ab.TXT", "b.txt", "c.doc"}},
      {"*.*", dos::kAttrHidden | dos::kAttrDirectory,
       {".hidden", "A.TXT", "Readme", "SubDir", "ab.TXT", "b.txt", "c.doc"}},
      {"*.txt", 0, {"A.TXT", "ab.TXT", "b.txt"}},
      {"?.TxT", 0, {"A.TXT", "b.txt"}},
      {"a*", 0, {"A.TXT", "ab.TXT"}},
      {"*b*.*", 0, {"ab.TXT", "b.txt"}},
      {"README.*", 0, {"Readme"}},
      {"readme", dos::kAttrArchive, {"Readme"}},
      {"subdir", 0, {}},                                      // directories only on request
      {"subdir", dos::kAttrDirectory, {"SubDir"}},
      {"T:\\SUBDIR\\*.*", 0, {"inner.txt"}},
      {"T:subdir/*.TXT", 0, {"inner.txt"}},
      {"x*", 0, {}},
  };
  // The order counts as well. Byte order puts the dot first, then capitals, then small letters, so
  // Readme comes before ab.TXT.
  for (const Case& c : cases) EXPECT_EQ(names(c.pattern, c.attributes), c.expected) << c.pattern;
  std::string absolute = root_ + "/SUBDIR/*.*";
  EXPECT_EQ(names(absolute), Names{"inner.txt"});
}

TEST_F(DosFind, FillsNameAttributesDateAndSize) {
  chmod(host("c.doc").c_str(), 0444);
  const uint16_t date = ((2001 - 1980) << 9) | (2 << 5) | 3;
  // 04:05:06, as the seconds field counts in twos and 3 stands for 6.
  const uint16_t time = (4 << 11) | (5 << 5) | 3;
  ASSERT_EQ(dos::setFileModified("c.doc", dos::unpackDosTime(date, time)), 0);

  dos::FindData data;
  ASSERT_EQ(dos::findFirst("C.DOC", 0, data), 0);
  EXPECT_STREQ(data.name, "c.doc");
  EXPECT_EQ(data.size, 5u);
  EXPECT_EQ(data.date, date);
  EXPECT_EQ(data.time, time);
  EXPECT_EQ(data.attributes, dos::kAttrArchive | dos::kAttrReadOnly);
  EXPECT_EQ(dos::findNext(data), dos::kErrNoMoreFiles);

  ASSERT_EQ(dos::findFirst("*.*", dos::kAttrDirectory | dos::kAttrHidden, data), 0);
  // The leading dot sorts this file first and also gives it the hidden attribute.
  EXPECT_EQ(data.attributes, dos::kAttrArchive | dos::kAttrHidden);  // .hidden
  ASSERT_EQ(dos::findFirst("subdir", dos::kAttrDirectory, data), 0);
  EXPECT_EQ(data.attributes, dos::kAttrDirectory);
}

TEST_F(DosFind, SearchEndsAndErrors) {
  dos::FindData data;
  EXPECT_EQ(dos::findFirst("*.zip", 0, data), dos::kErrNoEntry);
  EXPECT_EQ(dos::dosError(), dos::kErrNoEntry);
  EXPECT_EQ(dos::findFirst("NODIR\\*.*", 0, data), dos::kErrNoPath);

  ASSERT_EQ(dos::findFirst("*.txt", 0, data), 0);
  // Two of the three matches are taken now, so findNext would still have one to give if findClose
  // did not end the search.
  ASSERT_EQ(dos::findNext(data), 0);
  dos::findClose(data);
  EXPECT_EQ(dos::findNext(data), dos::kErrNoMoreFiles);

  // A FindData that was never initialised, or whose search was abandoned long ago.
  dos::FindData garbage;
  // The pointer belongs to no search and has to be recognised as such without being followed.
  garbage.search = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(dos::findNext(garbage), dos::kErrNoMoreFiles);
  // Forty searches are started and none is closed or finished; the newest must still be able to go
  // on.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(dos::findFirst("*.*", 0, garbage), 0);
  EXPECT_EQ(dos::findNext(garbage), 0);

  EXPECT_EQ(dos::findFirst("Q:\\*.*", 0, data), dos::kErrNoDevice);
  ASSERT_EQ(dostest::criticalErrors().size(), 1u);
  // Drives are numbered from 0 for A here, so Q is 16.
  EXPECT_EQ(dostest::criticalErrors()[0].drive, 'Q' - 'A');
  EXPECT_EQ(dostest::criticalErrors()[0].code, 2);
}

}  // namespace
