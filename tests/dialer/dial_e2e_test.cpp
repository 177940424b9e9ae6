// Whole runs of vortel in the headless terminal: dialing directory entries through the
// virtual modem on COM1 to loopback servers.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/padded_text.h"
#include "support/altkeys_vortel.h"
#include "support/lines_loopback.h"

namespace {

using altkeys::kStartKeys;

// Starts from the configuration's default entry, so the fields a test doesn't set (baud rate,
// parity, prefix index) keep usable values; only the name and number are replaced, as blank-padded
// text.
PhoneEntry entry(const ConfigRecord& config, const std::string& name, const std::string& number) {
  PhoneEntry e = config.defaultPhoneEntry;
  setPaddedText(e.name, name.c_str());
  setPaddedText(e.number, number.c_str());
  return e;
}

// Writes the records back to back with no header, so the file length is a multiple of
// sizeof(PhoneEntry). A failed open ends only this function, not the calling test.
void writePhoneFile(const std::string& path, const std::vector<PhoneEntry>& entries) {
  std::string bytes;
  for (const PhoneEntry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The integer division drops an incomplete record at the end. With no entries the copy is skipped,
// as data() may then be null.
std::vector<PhoneEntry> readPhoneFile(const std::string& path) {
  std::string bytes = altkeys::readFile(path);
  std::vector<PhoneEntry> entries(bytes.size() / sizeof(PhoneEntry));
  if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(PhoneEntry));
  return entries;
}

// Local time. The buffer leaves room for the longest format used here: "%m/%d/%y" gives 8
// characters and a terminator.
std::string today(const char* format) {
  char text[16];
  time_t now = time(nullptr);
  std::strftime(text, sizeof text, format, localtime(&now));
  return text;
}

// googletest builds a new fixture for each test, so each has its own home_. SetUp changes the
// configuration before the test calls run().
class DialEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecord& c = home_.config();
    setPaddedText(c.phoneFilePath, "DIAL.PHN");
    c.noiseOnConnect = 0;
    c.redialPauseSeconds = 0;
    // Short enough for a test to sit through a whole time-out, long enough for "Dial Time:   2" to
    // be seen on the way.
    c.dialWaitSeconds = 3;
    setPaddedText(c.dialPrefix3, "AT");  // prefix 3 + "S0=0" only draws "OK": no call
  }
  altkeys::VortelHome home_;
};

TEST_F(DialEndToEnd, AddedEntryConnectsAfterABusyOne) {
  altkeys::LoopbackPeer board;
  board.answer("", "Welcome to the loopback board\r\n");  // greets the caller at once
  const std::string number = "127.0.0.1:" + std::to_string(board.port());
  // Nothing listens on the first number, so that call fails and shows as BUSY. The second entry is
  // never marked and only takes up list row 2.
  writePhoneFile(home_.file("DIAL.PHN"),
                 {entry(home_.config(), "Refusing BBS", "127.0.0.1:" + std::to_string(linetest::unusedPort())),
                  entry(home_.config(), "Quiet BBS", "S0=0")});
  // A after End appends the third entry, and E fills in its name and number. The blank marks it,
  // Home and another blank mark the first entry, and Enter dials the marked ones in list order:
  // the busy one, then the loopback.
  std::string keys = std::string(kStartKeys) +
                     "{Alt-D}{until Dial Screen}{End}A"
                     "E{until Use Up and Down}{Enter}Loopback BBS{Enter}{Enter}" + number + "{Enter}{Esc}"
                     "{until Save any}{Enter}"
                     " {Home} {Enter}{until BUSY}{dump busy}{until Connect}{dump connect}"
                     "{until Welcome to the loopback board}{dump greeting}"
                     "{Alt-L}{until Logged on}{dump status}{Esc}"
                     "{Alt-H}{until Hang Up Modem}{Enter}{until released}"
                     "{Alt-D}{until Dial Screen}{dump after}{Esc}"
                     "{Alt-X}{until Exit from}{Enter}";
  // The call falls somewhere within the run, so its minute is checked against the times before and
  // after it.
  std::string before = today("%H:%M");
  ASSERT_EQ(home_.run(keys), 0) << home_.diagnostics() << home_.dump("final").screen();
  std::string after = today("%H:%M");

  EXPECT_NE(home_.dump("busy").screen().find("BUSY"), std::string::npos);
  EXPECT_NE(home_.dump("connect").screen().find("Connect"), std::string::npos) << home_.dump("connect").screen();
  EXPECT_NE(home_.dump("greeting").screen().find("Welcome to the loopback board"), std::string::npos)
      << home_.dump("greeting").screen();
  altkeys::Dump status = home_.dump("status");
  EXPECT_NE(status.screen().find("Logged on to:         Loopback BBS"), std::string::npos) << status.screen();
  EXPECT_TRUE(board.closedByCaller());

  // The directory afterwards: the busy entry still marked, the called one not, dated.
  altkeys::Dump list = home_.dump("after");
  // List row 1 is screen row 5, so entry 3 is on row 7. The mark is in column 7, the name starts
  // at 9 and the date at 65.
  EXPECT_EQ(list.text(5, 7, 1), "»") << list.screen();
  EXPECT_EQ(list.text(7, 7, 1), " ");
  EXPECT_EQ(list.text(7, 9, 12), "Loopback BBS");
  EXPECT_EQ(list.text(7, 65, 8), today("%m/%d/%y"));

  std::vector<PhoneEntry> saved = readPhoneFile(home_.file("DIAL.PHN"));
  ASSERT_EQ(saved.size(), 3u);
  // A busy call is not counted; only the connected entry's count goes up.
  EXPECT_EQ(int(saved[0].callCount), 0);
  EXPECT_EQ(int(saved[2].callCount), 1);
  EXPECT_STREQ(saved[2].number, (number + std::string(25 - number.size(), ' ')).c_str());
  // The file keeps the date as year/month/day, while the list shows month/day/year.
  EXPECT_STREQ(saved[2].lastCallDate, today("%y/%m/%d").c_str());
  std::string called = saved[2].lastCallTime;
  // An hour below 10 may be stored with a leading blank, which sorts before '0': " 9:05" must
  // become "09:05" for the text comparison to follow the clock.
  if (called[0] == ' ') called[0] = '0';
  EXPECT_TRUE(called >= before && called <= after) << called;
  EXPECT_FALSE(altkeys::readFile(home_.file("PHONE.OLD")).empty());
}

TEST_F(DialEndToEnd, TimeOutAndTheLastMarkedNumber) {
  PhoneEntry quiet = entry(home_.config(), "Quiet BBS", "S0=0");
  // The index counts from 0, so 2 selects dialPrefix3 and the modem gets "ATS0=0".
  quiet.dialPrefixIndex = 2;
  writePhoneFile(home_.file("DIAL.PHN"), {quiet});
  // With nothing marked, Enter calls the highlighted entry, which times out. The second time the
  // blank marks it first, and D during the call drops it from the marked numbers, leaving none to
  // dial.
  std::string keys = std::string(kStartKeys) +
                     "{Alt-D}{until Dial Screen}{Enter}{until Dial Time:   2}{dump counting}"
                     "{until Timed Out}{dump timedout}{Esc}{wait 500}"
                     "{Alt-D}{until Dial Screen} {Enter}{until Dial Time:}D{until No more numbers}{dump nomore}"
                     "{Alt-D}{until Dial Screen}{dump unmarked}{Esc}"
                     "{Alt-X}{until Exit from}{Enter}";
  ASSERT_EQ(home_.run(keys), 0) << home_.diagnostics() << home_.dump("final").screen();
  EXPECT_NE(home_.dump("counting").screen().find("Calling: Quiet BBS"), std::string::npos)
      << home_.dump("counting").screen();
  EXPECT_NE(home_.dump("timedout").screen().find("Timed Out"), std::string::npos);
  EXPECT_NE(home_.dump("nomore").screen().find("No more numbers to dial"), std::string::npos);
  EXPECT_EQ(home_.dump("unmarked").text(5, 7, 1), " ");
  // Neither attempt connected: no statistics, nothing to save.
  std::vector<PhoneEntry> saved = readPhoneFile(home_.file("DIAL.PHN"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(int(saved[0].callCount), 0);
  // PHONE.OLD gets its contents when a changed directory is saved, as in the test above; here it
  // must stay empty.
  EXPECT_TRUE(altkeys::readFile(home_.file("PHONE.OLD")).empty());
}

}  // namespace
