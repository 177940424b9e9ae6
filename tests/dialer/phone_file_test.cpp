// Loading, saving and adding: file sizes, bad records, the backup, failures, a save
// that survives being killed at any moment, and the recovery at start-up.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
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

// Builds a phone file image: the 174-byte records follow each other with no header, so record n,
// counted from 0, starts at n * 174.
std::string records(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) bytes += recordBytes(makeEntry(n, "555-" + n));
  return bytes;
}

TEST_F(PhoneFileTest, LoadOutcomes) {
  std::string badThird = records({"one", "two", "three"});
  // Offset 2 * 174 = 348 is the first byte of the third record. One bad record makes the load
  // reject the whole file, including the two good records before it.
  badThird[2 * 174] = 5;
  std::string unterminated = records({"long"});
  // The name starts at byte 3 and takes 26 bytes with its NUL. The loader has to end it itself,
  // which leaves 25 characters.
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
    // The path is in DOS form with trailing blanks, while the host file is in lower case; the load
    // has to find it all the same.
    EXPECT_EQ(loadPhoneFile("T:\\LIST.PHN   ", config_.defaultPhoneEntry), c.result);
    EXPECT_EQ(entryNames(), c.entries);
    EXPECT_EQ(messages(), c.messages);
    // A rejected or missing file leaves one template entry, whereas an empty file leaves no
    // entries at all. Otherwise the count is the number of whole records: 350 bytes / 174 = 2, so
    // the two stray bytes are ignored.
    bool templateOnly = c.result == 1 || !c.exists;
    EXPECT_EQ(count(phoneDirectory().entries), templateOnly ? 1 : int32_t(c.bytes.size() / 174));
    // An empty list has no head node to look at.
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
  // The mark belongs to the session: the saved bytes are compared with entries made without one,
  // so it must not reach the file.
  reinterpret_cast<DirectoryEntry*>(phoneDirectory().entries.head->data)->marked = 1;
  phoneDirectory().changed = 1;
  EXPECT_EQ(savePhoneFile(config_.phoneFilePath), 1);
  std::string saved = dostest::readHostFile(host("VORTEL.PHN"));
  EXPECT_EQ(saved.size(), 3u * 174);
  EXPECT_EQ(saved, recordBytes(makeEntry("a", "1")) + recordBytes(makeEntry("b", "2")) + recordBytes(makeEntry("c", "3")));
  EXPECT_EQ(dostest::readHostFile(host("PHONE.OLD")), old);
  // The new list is written under this name first, and no such file may be left after a successful
  // save.
  EXPECT_EQ(access(host("PHONE.$$$").c_str(), F_OK), -1);
  EXPECT_EQ(phoneDirectory().changed, 0);

  // Saving again moves the first save to the backup.
  EXPECT_EQ(savePhoneFile(config_.phoneFilePath), 1);
  EXPECT_EQ(dostest::readHostFile(host("PHONE.OLD")), saved);
}

// A failed save has to leave changed at 1, so that the edits still count as unsaved, and must not
// touch the existing phone file.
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
  // The cursor is on the last row of the page, so the added entry forces a scroll by one:
  // topOfPage moves to the next node.
  phoneDirectory().selectedRow = 15;
  RecordNode* top = phoneDirectory().topOfPage;
  EXPECT_EQ(addEntry(config_.defaultPhoneEntry), 1);
  EXPECT_EQ(count(phoneDirectory().entries), 101);
  EXPECT_EQ(phoneDirectory().selectedOrdinal, 101);
  EXPECT_EQ(phoneDirectory().topOfPage, top->next);  // the new entry stays on the page
  EXPECT_EQ(phoneDirectory().changed, 1);
  dialertest::watchMessages();
  // The list holds 101 entries now. The refused add returns 0 and leaves the count as it was.
  EXPECT_EQ(addEntry(config_.defaultPhoneEntry), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Maximum Phone Records Reached"});
  EXPECT_EQ(count(phoneDirectory().entries), 101);
}

// Version v of the list: (v % 5) + 1 entries, each named "v<v>".
std::vector<DirectoryEntry> version(int v) {
  return std::vector<DirectoryEntry>(v % 5 + 1, makeEntry("v" + std::to_string(v)));
}

// The file image expected for version v. Versions differ in name and mostly in length, so a mix of
// two versions or a shortened file does not match.
std::string versionBytes(int v) {
  std::string bytes;
  for (const DirectoryEntry& e : version(v)) bytes += recordBytes(e);
  return bytes;
}

// The bytes are exactly one complete version of the list.
bool completeVersion(const std::string& bytes) {
  // Each version has at least one entry, so anything shorter than one record, an empty file
  // included, is incomplete.
  if (bytes.size() < 174) return false;
  PhoneEntry first;
  std::memcpy(&first, bytes.data(), sizeof first);
  // The number after the v in the first name says which version to expect. For "v7" that is 7 % 5
  // + 1 = 3 entries, so exactly 3 * 174 = 522 bytes must match.
  return bytes == versionBytes(std::atoi(first.name + 1));
}

// The child saves one version after another until it is killed at a random moment. The files
// outlive it, so the parent can check what was left. No recovery is run here: the phone file
// itself must be present and complete after each kill.
TEST_F(PhoneFileTest, SaveKilledAtAnyMomentLeavesACompleteList) {
  std::string path = host("VORTEL.PHN"), backup = host("PHONE.OLD"), temporary = host("PHONE.$$$");
  make("VORTEL.PHN", versionBytes(0));
  // The fixed seed repeats the same series of waits, though the point a child has reached still
  // depends on scheduling.
  std::mt19937 random(1994);
  for (int round = 1; round <= 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit, so the child cannot return into the test framework; the parent's
      // kill ends it.
      for (int v = round * 1000;; ++v) {
        releasePhoneDirectory();
        dialertest::fillDirectory(version(v));
        savePhoneFile(config_.phoneFilePath);
      }
    }
    usleep(std::uniform_int_distribution<int>(0, 3000)(random));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end makes sure that it writes nothing more while the files are read.
    waitpid(child, &status, 0);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(access(path.c_str(), F_OK), 0) << "the phone file was missing";
    EXPECT_TRUE(completeVersion(dostest::readHostFile(path)));
    if (access(backup.c_str(), F_OK) == 0) {
      EXPECT_TRUE(completeVersion(dostest::readHostFile(backup)));
    }
  }
}

// NoTracing means that the system refused ptrace, which says nothing about saving, so the caller
// skips the test.
enum class Outcome { Killed, Finished, NoTracing };

// Runs `work` in a child that is killed as it enters its system call number `step`
// (from 1, counted from the start of `work`): Killed, or Finished when `work` ended
// before reaching that call.
Outcome killedAtSystemCall(int step, const std::function<void()>& work) {
  constexpr int kNotTraced = 77;
  pid_t child = fork();
  if (child < 0) return Outcome::NoTracing;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNotTraced);
    // Stops the child until the parent has set its trace options, so that work() does not run
    // untraced.
    raise(SIGSTOP);
    work();
    // Leaves at once, without running the parent's test teardown in the copy.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that could not be traced has exited instead of stopping. TRACESYSGOOD adds 0x80 to the
  // signal of system call stops, which tells them apart from an ordinary SIGTRAP; EXITKILL ends
  // the child if the test process dies.
  if (!WIFSTOPPED(status) ||
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return Outcome::NoTracing;
  }
  // Each system call stops the child twice, on entry and on exit, and this flag alternates so that
  // entries alone are counted. Step 3 is thus the fifth stop.
  bool entering = true;
  int calls = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) return Outcome::Finished;
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    if (entering && ++calls == step) {
      // The calls before this one have taken effect. The child is resumed so that it can die, and
      // then waited for before the files are examined.
      kill(child, SIGKILL);
      ptrace(PTRACE_CONT, child, nullptr, nullptr);
      waitpid(child, &status, 0);
      return Outcome::Killed;
    }
    entering = !entering;
  }
}

// Goes through the kill points one by one instead of at random: step 1 kills at the first system
// call, step 2 at the second, until the saves run to their end. After each kill a start-up is
// played through, which must find one whole version, not a template or a mixture.
TEST_F(PhoneFileTest, SaveKilledAtEveryStepThenRestartedLosesNoEntry) {
  std::string path = host("VORTEL.PHN");
  auto saveVersion = [this](int v) {
    releasePhoneDirectory();
    dialertest::fillDirectory(version(v));
    phoneDirectory().changed = 1;
    savePhoneFile(config_.phoneFilePath);
  };
  // Two saves, so the kills also meet a backup that is already there.
  auto twoSaves = [&] {
    saveVersion(1);
    saveVersion(2);
  };
  int step = 1;
  for (; step < 2000; ++step) {
    SCOPED_TRACE("killed at system call " + std::to_string(step));
    // Each step starts from the same files, a phone file with version 0 and nothing else, so that
    // the steps differ in the kill point alone.
    for (const char* name : {"VORTEL.PHN", "PHONE.OLD", "PHONE.$$$"}) unlink(host(name).c_str());
    make("VORTEL.PHN", versionBytes(0));
    Outcome outcome = killedAtSystemCall(step, twoSaves);
    if (outcome == Outcome::NoTracing) GTEST_SKIP() << "this system does not let a test trace its child";

    // A fresh start: recovery, load, and an edit saved.
    releasePhoneDirectory();
    // Recovery has to come before the load: loading with the phone file missing would give the
    // template list instead of the saved entries.
    recoverPhoneFile(config_.phoneFilePath);
    EXPECT_EQ(loadPhoneFile(config_.phoneFilePath, config_.defaultPhoneEntry), 0);
    std::string loaded;
    // next() continues from the cursor, so the list is rewound first to read it from its head.
    rewind(phoneDirectory().entries);
    for (DirectoryEntry e; next(phoneDirectory().entries, &e);) loaded += recordBytes(e);
    ASSERT_TRUE(completeVersion(loaded)) << "loaded " << loaded.size() / 174 << " entries: " << entryNames();
    phoneDirectory().changed = 1;
    ASSERT_EQ(savePhoneFile(config_.phoneFilePath), 1);
    EXPECT_EQ(dostest::readHostFile(path), loaded);
    // Leaves the loop after the checks, so the run that was not killed is checked too.
    if (outcome == Outcome::Finished) break;
  }
  EXPECT_GT(step, 10);  // the saves made system calls to be killed at
  // Shows that the loop ended with a finished run and not at its limit, so no later kill point was
  // left untried.
  EXPECT_LT(step, 2000);
}

TEST_F(PhoneFileTest, MissingPhoneFileIsRestoredFromWhatASaveLeft) {
  // 274 bytes are one whole record and 100 bytes of the second, where version 3 has four records.
  // Such a file must be passed over in favour of the backup, although it starts with a valid
  // entry.
  std::string half = versionBytes(3).substr(0, 174 + 100);
  std::string badFormat = versionBytes(3);
  // Byte 174 is the first of the second record, so the damage lies behind a good first record.
  badFormat[174] = 5;
  struct Case {
    const char* name;
    std::string temporary, backup;  // "-": absent
    std::string restored;           // the list loaded afterwards; "" = the template
    std::vector<std::string> messages;
  } cases[] = {
      {"complete new list", versionBytes(2), versionBytes(1), versionBytes(2),
       {"Phone file restored from PHONE.$$$"}},
      {"new list cut short", half, versionBytes(1), versionBytes(1), {"Phone file restored from PHONE.OLD"}},
      {"new list empty", "", versionBytes(1), versionBytes(1), {"Phone file restored from PHONE.OLD"}},
      {"only a backup", "-", versionBytes(1), versionBytes(1), {"Phone file restored from PHONE.OLD"}},
      {"damaged backup", "-", badFormat, "", {"No phone file found... Creating..."}},
      {"nothing left", "-", "-", "", {"No phone file found... Creating..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"VORTEL.PHN", "PHONE.OLD", "PHONE.$$$"}) unlink(host(name).c_str());
    if (c.temporary != "-") make("PHONE.$$$", c.temporary);
    if (c.backup != "-") make("PHONE.OLD", c.backup);
    dialertest::watchMessages();
    // The result is true when a file was restored. With no usable file it is false, and the load
    // that follows reports the missing phone file itself.
    EXPECT_EQ(recoverPhoneFile(config_.phoneFilePath), !c.restored.empty());
    loadPhoneFile(config_.phoneFilePath, config_.defaultPhoneEntry);
    EXPECT_EQ(messages(), c.messages);
    if (c.restored.empty()) {
      // The template entry has a blank name, so the names are empty although the list holds one
      // entry.
      EXPECT_EQ(entryNames(), "");
      EXPECT_EQ(count(phoneDirectory().entries), 1);
    } else {
      EXPECT_EQ(dostest::readHostFile(host("VORTEL.PHN")), c.restored);
    }
  }
  // A phone file that is there is never replaced.
  make("VORTEL.PHN", versionBytes(4));
  // This temporary file is complete, and the first case restored the same one. Here the phone file
  // exists, so it has to stay at version 4.
  make("PHONE.$$$", versionBytes(2));
  EXPECT_FALSE(recoverPhoneFile(config_.phoneFilePath));
  EXPECT_EQ(dostest::readHostFile(host("VORTEL.PHN")), versionBytes(4));
}

}  // namespace
