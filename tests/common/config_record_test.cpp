/*
 * Pins the default configuration record down to its bytes, then the rules for its path fields and
 * for the padded text they hold. The defaults are compared once with a stored 1408-byte record and
 * once field by field for program directories of different lengths. The last test covers the
 * padding helper by itself, on a field small enough to show both filling and cutting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/config_record.h"
#include "support/companions_run.h"

namespace {

// Takes the whole object as it lies in memory, with any gaps between members, so a byte the code
// never sets counts as well.
std::string recordBytes(const ConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Reads up to the terminator, so the trailing blanks are part of the result.
std::string fieldText(const char* field) { return std::string(field); }

// The reference record, built from the field table independently of this code.
TEST(ConfigDefaults, MatchReferenceRecordByteForByte) {
  const std::string reference =
      companions::readFile(std::string(VORTEL_TEST_DATA) + "/common/default_config.bin");
  ASSERT_EQ(reference.size(), 1408u);
  ConfigRecord record;
  // Filled with a pattern first, so that a byte setConfigDefaults leaves alone shows up as 0x5A
  // and does not pass by chance as zero.
  std::memset(&record, 0x5A, sizeof record);
  setConfigDefaults(record, "C:\\VORTEL\\");
  const std::string actual = recordBytes(record);
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(static_cast<unsigned char>(actual[i]), static_cast<unsigned char>(reference[i]))
        << "first difference at offset " << i;
  }
}

// With 28 characters, the 10 of a name such as "VORTEL.PHN" make 38, which fits the 40-character
// field. At 29 the whole directory is replaced by the fallback and not cut.
TEST(ConfigDefaults, PathFieldsUseProgramDirectoryUpTo28Characters) {
  const std::string exactly28 = "C:\\A23456789\\B23456789\\C234\\";
  ASSERT_EQ(exactly28.size(), 28u);
  struct Case {
    std::string programDirectory;
    std::string expectedDirectory;
  } cases[] = {
      {"", ""},
      {"D:\\COMM\\", "D:\\COMM\\"},
      {exactly28, exactly28},
      {exactly28 + "X", "C:\\VORTEL\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programDirectory);
    ConfigRecord record;
    setConfigDefaults(record, c.programDirectory);
    const std::string pad = c.expectedDirectory;
    // The text must not exceed 40 characters, or the unsigned subtraction wraps round; the longest
    // here has 38.
    auto padded = [](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
    EXPECT_EQ(fieldText(record.programDirectory), padded(pad));
    EXPECT_EQ(fieldText(record.phoneFilePath), padded(pad + "VORTEL.PHN"));
    EXPECT_EQ(fieldText(record.screenCapturePath), padded(pad + "VORTEL.SCR"));
    EXPECT_EQ(fieldText(record.logFilePath), padded(pad + "VORTEL.LOG"));
    EXPECT_EQ(fieldText(record.sessionCapturePath), padded(pad + "VORTEL.SES"));
    EXPECT_EQ(fieldText(record.downloadDirectory), padded(pad));
    EXPECT_EQ(fieldText(record.uploadDirectory), padded(pad));
    // The editor path stays the same in each case, whatever the program directory is.
    EXPECT_EQ(fieldText(record.editorPath), padded("C:\\"));
  }
}

TEST(PaddedText, PadsCutsAndTerminates) {
  char field[6];
  setPaddedText(field, "AB");
  // The explicit length 6 brings the terminator into the comparison; five characters are text and
  // the sixth is the zero.
  EXPECT_EQ(std::string(field, sizeof field), std::string("AB   \0", 6));
  setPaddedText(field, "ABCDEFGH");
  EXPECT_EQ(std::string(field, sizeof field), std::string("ABCDE\0", 6));
}

}  // namespace
