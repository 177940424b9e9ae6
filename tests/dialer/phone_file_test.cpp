// Loading, saving and adding: file sizes, bad records, the backup, failures, and a save
// that survives being killed at any moment.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "common/padded_text.h"
#include "support/dialer_fixture.h"
#include "ui/window.h"

namespace {

using dialertest::entryNames;
using dialertest::makeEntry;
using dialertest::messages;
using dialertest::recordBytes;

class PhoneFileTest : public dialertest::DialerTest {};

std::string records(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) bytes += recordBytes(makeEntry(n, "555-" + n));
  return bytes;
}

TEST_F(PhoneFileTest, LoadOutcomes) {
  std::string badThird = records({"one", "two", "three"});
  badThird[2 * 174] = 5;
  std::string unterminated = records({"long"});
  std::memset(&unterminated[3], 'x', 26);  // name without its NUL
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
    int result;
    std::string entries;
    std::vector<std::string> messages;
  } cases[] = {
      {"two records", true, records({"one", "two"}), 0, "one,two", {}},
      {"two records and two stray bytes", true, records({"one", "two"}) + "\x06\x01", 0, "one,two", {}},
      {"bad third record", true, badThird, 1, "", {"Bad Dialing List format!"}},
      {"empty file", true, "", 0, "", {}},
      {"no file", false, "", 0, "", {"No phone file found... Creating..."}},
      {"text field without its NUL", true, unterminated, 0, std::string(25, 'x'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dostest::removeTree(host("list.phn"));
    if (c.exists) make("list.phn", c.bytes);
    dialertest::watchMessages();
    EXPECT_EQ(loadPhoneFile("T:\\LIST.PHN   ", config_.defaultPhoneEntry), c.result);
    EXPECT_EQ(entryNames(), c.entries);
    EXPECT_EQ(messages(), c.messages);
    bool templateOnly = c.result == 1 || !c.exists;
    EXPECT_EQ(count(phoneDirectory().entries), templateOnly ? 1 : int32_t(c.bytes.size() / 174));
    if (count(phoneDirectory().entries) > 0) {
      EXPECT_EQ(phoneDirectory().topOfPage, phoneDirectory().entries.head);
      EXPECT_EQ(phoneDirectory().selectedOrdinal, 1);
      EXPECT_EQ(reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->marked, 0);
    }
    EXPECT_EQ(phoneDirectory().markedCount, 0);
  }
}

TEST_F(PhoneFileTest, SaveWritesRecordsAndKeepsTheOldFile) {
  std::string old = records({"old"});
  make("VORTEL.PHN", old);
  dialertest::fillDirectory({makeEntry("a", "1"), makeEntry("b", "2"), makeEntry("c", "3")});
  reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->marked = 1;
  phoneDirectory().changed = 1;
  EXPECT_EQ(savePhoneFile(config_.phoneFilePath), 1);
  std::string saved = dostest::readHostFile(host("VORTEL.PHN"));
  EXPECT_EQ(saved.size(), 3u * 174);
  EXPECT_EQ(saved, recordBytes(makeEntry("a", "1")) + recordBytes(makeEntry("b", "2")) + recordBytes(makeEntry("c", "3")));
  EXPECT_EQ(dostest::readHostFile(host("PHONE.OLD")), old);
  EXPECT_EQ(access(host("PHONE.$$$").c_str(), F_OK), -1);
  EXPECT_EQ(phoneDirectory().changed, 0);

  // Saving again moves the first save to the backup.
  EXPECT_EQ(savePhoneFile(config_.phoneFilePath), 1);
  EXPECT_EQ(dostest::readHostFile(host("PHONE.OLD")), saved);
}

TEST_F(PhoneFileTest, FailedSaveKeepsChangedAndTheOldFile) {
  make("VORTEL.PHN", records({"old"}));
  dialertest::fillDirectory({makeEntry("new")});
  phoneDirectory().changed = 1;
  dialertest::watchMessages();
  EXPECT_EQ(savePhoneFile("T:\\NODIR\\VORTEL.PHN"), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Path not found"});
  EXPECT_EQ(phoneDirectory().changed, 1);

  dialertest::watchMessages();
  EXPECT_EQ(savePhoneFile("Q:\\VORTEL.PHN"), 0);  // unmapped drive: a critical error
  EXPECT_EQ(messages(), (std::vector<std::string>{"drive not ready - Drive Q:", "Error occurred! Phone List not saved!"}));
  EXPECT_EQ(phoneDirectory().changed, 1);
  EXPECT_EQ(dostest::readHostFile(host("VORTEL.PHN")), records({"old"}));
  EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(PhoneFileTest, AddStopsAfter101Entries) {
  std::vector<DirectoryEntry> hundred(100, makeEntry("x"));
  dialertest::fillDirectory(hundred);
  phoneDirectory().entries.current = phoneDirectory().entries.tail;
  phoneDirectory().selectedRow = 15;
  RecordNode* top = phoneDirectory().topOfPage;
  EXPECT_EQ(addEntry(config_.defaultPhoneEntry), 1);
  EXPECT_EQ(count(phoneDirectory().entries), 101);
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 101);
  EXPECT_EQ(phoneDirectory().topOfPage, top->next);  // the new entry stays on the page
  EXPECT_EQ(phoneDirectory().changed, 1);
  dialertest::watchMessages();
  EXPECT_EQ(addEntry(config_.defaultPhoneEntry), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Maximum Phone Records Reached"});
  EXPECT_EQ(count(phoneDirectory().entries), 101);
}

// Version v of the list: (v % 5) + 1 entries, each named "v<v>".
std::vector<DirectoryEntry> version(int v) {
  return std::vector<DirectoryEntry>(v % 5 + 1, makeEntry("v" + std::to_string(v)));
}

std::string versionBytes(int v) {
  std::string bytes;
  for (const DirectoryEntry& e : version(v)) bytes += recordBytes(e);
  return bytes;
}

// The bytes are exactly one complete version of the list.
bool completeVersion(const std::string& bytes) {
  if (bytes.size() < 174) return false;
  PhoneEntry first;
  std::memcpy(&first, bytes.data(), sizeof first);
  return bytes == versionBytes(std::atoi(first.name + 1));
}

TEST_F(PhoneFileTest, SaveKilledAtAnyMomentLeavesACompleteList) {
  std::string path = host("VORTEL.PHN"), backup = host("PHONE.OLD"), temporary = host("PHONE.$$$");
  make("VORTEL.PHN", versionBytes(0));
  std::mt19937 random(1994);
  int listMissing = 0;
  for (int round = 1; round <= 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int v = round * 1000;; ++v) {
        releasePhoneDirectory();
        dialertest::fillDirectory(version(v));
        savePhoneFile(config_.phoneFilePath);
      }
    }
    usleep(std::uniform_int_distribution<int>(0, 3000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    if (access(path.c_str(), F_OK) == 0) {
      EXPECT_TRUE(completeVersion(dostest::readHostFile(path)));
    } else {
      // Killed between the two renames: the old list is the backup, the new one complete.
      ++listMissing;
      EXPECT_TRUE(completeVersion(dostest::readHostFile(backup)));
      EXPECT_TRUE(completeVersion(dostest::readHostFile(temporary)));
      ASSERT_EQ(rename(backup.c_str(), path.c_str()), 0);
    }
  }
  RecordProperty("list_missing_between_renames", listMissing);
}

}  // namespace
