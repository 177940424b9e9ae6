// Fixture for the dialing-directory tests: a temporary drive T: holding the phone file,
// the toolkit's screen on the virtual clock, the shipped configuration, an empty
// directory, and a key script that knows every key the dial screen uses.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"

namespace dialertest {

// Keys through the one driver (support/key_script.h; {hold} makes the next key wait
// until the program blocks reading a key); a wait for a key past the end of the script
// gets Esc.
void setKeys(const std::string& script);
bool keysUsed();
int keysPastEnd();
// The screen at the moment each key was offered, in order.
const std::vector<uitest::Screen>& screensAtKeys();

// A template entry with the given name and number.
DirectoryEntry makeEntry(const std::string& name, const std::string& number = "");
// Appends the entries to the directory (cursor, page and highlight on the first).
void fillDirectory(const std::vector<DirectoryEntry>& entries);
// "name1,name2,..." of the directory in order, names trimmed.
std::string entryNames();
// The phone-file record bytes of an entry.
std::string recordBytes(const PhoneEntry& entry);

// The texts shown in message boxes (on screen row 14) since watchMessages.
void watchMessages();
using uitest::messages;

class DialerTest : public dostest::TempDrive {
 protected:
  void SetUp() override;
  void TearDown() override;
  ConfigRecord config_{};
  ConfigRecord* savedConfig_ = nullptr;
};

}  // namespace dialertest
