/*
 * Puts the dialing directory into a known state for tests and reads it back. SetUp builds from the
 * drive up to the screen, the configuration and the key script; TearDown empties the directory and
 * puts the earlier configuration back. The helpers work on the program's globals, g_config and
 * phoneDirectory(), so they belong between the two calls.
 */
#include "support/dialer_fixture.h"

#include "support/key_script.h"

#include <deque>
#include <map>

#include "common/padded_text.h"
#include "pc/backend/clock.h"
#include "pc/backend/keyboard.h"
#include "services/critical_error.h"
#include "ui/keys.h"
#include "services/strings.h"
#include "ui/window.h"

namespace dialertest {

void setKeys(const std::string& script) {
  // Esc only for a read that would block with the script used up.
  keyscript::Options keys;
  keys.pastEnd = keyscript::PastEnd::kEscOnWait;
  keys.snapshots = true;
  keyscript::start(keys);
  keyscript::setKeys(script);
}

bool keysUsed() { return keyscript::keysUsed(); }
int keysPastEnd() { return keyscript::keysPastEnd(); }
const std::vector<uitest::Screen>& screensAtKeys() { return keyscript::screensAtKeys(); }

DirectoryEntry makeEntry(const std::string& name, const std::string& number) {
  DirectoryEntry e = unmarkedEntry(g_config->defaultPhoneEntry);
  setPaddedText(e.name, name.c_str());
  setPaddedText(e.number, number.c_str());
  return e;
}

void fillDirectory(const std::vector<DirectoryEntry>& entries) {
  PhoneDirectory& d = phoneDirectory();
  for (const DirectoryEntry& e : entries) append(d.entries, &e);
  rewind(d.entries);
  // Page top, node, ordinal and row are set together because they must all name the first entry.
  d.topOfPage = d.selectedNode = d.entries.head;
  d.selectedOrdinal = d.selectedRow = 1;
}

std::string entryNames() {
  std::string out;
  for (RecordNode* n = phoneDirectory().entries.head; n; n = n->next) {
    if (!out.empty()) out += ",";
    out += trimRight(reinterpret_cast<DirectoryEntry*>(n->data)->name);
  }
  return out;
}

std::string recordBytes(const PhoneEntry& entry) {
  return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

void watchMessages() { uitest::watchRow(14); }

void DialerTest::SetUp() {
  dostest::TempDrive::SetUp();
  uitest::setUpUi();
  setCriticalErrorHook(true);
  setConfigDefaults(config_, "T:\\");
  savedConfig_ = g_config;
  g_config = &config_;
  releasePhoneDirectory();
  // Even an empty script installs the key hooks, so a test without keys gets Esc at a blocking
  // read instead of waiting forever.
  setKeys("");
}

void DialerTest::TearDown() {
  releasePhoneDirectory();
  // config_ dies with the fixture, so the global must stop pointing at it.
  g_config = savedConfig_;
  setCriticalErrorHook(false);
  uitest::tearDownUi();
  dostest::TempDrive::TearDown();
}

}  // namespace dialertest
