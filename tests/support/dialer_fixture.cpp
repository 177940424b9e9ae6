#include "support/dialer_fixture.h"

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
namespace {

struct Key {
  uint8_t scan, ch;
  bool onWait = false;  // offered only once the program blocks waiting for a key
};

std::deque<Key> g_keys;
std::vector<uitest::Screen> g_screens;
int g_pastEnd = 0;
uint64_t g_lastOfferUs = 0;

const std::map<std::string, Key> kNamedKeys = {
    {"Enter", {0x1C, 13}}, {"Esc", {0x01, 27}}, {"Tab", {0x0F, 9}},   {"BS", {0x0E, 8}},
    {"Up", {0x48, 0}},     {"Down", {0x50, 0}}, {"Left", {0x4B, 0}},  {"Right", {0x4D, 0}},
    {"Home", {0x47, 0}},   {"End", {0x4F, 0}},  {"PgUp", {0x49, 0}},  {"PgDn", {0x51, 0}},
    {"Ins", {0x52, 0}},    {"Del", {0x53, 0}},  {"Ctrl-Y", {0x15, 25}},
};

void offerKey() {
  if (!pc::keyBufferEmpty() || g_keys.empty() || g_keys.front().onWait) return;
  uint64_t now = pc::monotonicMicros();
  if (now < g_lastOfferUs + 20000) return;
  g_lastOfferUs = now;
  g_screens.push_back(uitest::snapshot());
  pc::pushKey(g_keys.front().scan, g_keys.front().ch);
  g_keys.pop_front();
}

void keyWaitHook() {
  if (!pc::keyBufferEmpty()) return;
  if (!g_keys.empty() && g_keys.front().onWait) {
    g_screens.push_back(uitest::snapshot());
    pc::pushKey(g_keys.front().scan, g_keys.front().ch);
    g_keys.pop_front();
    return;
  }
  if (!g_keys.empty()) return;
  ++g_pastEnd;
  pc::pushKey(0x01, 27);
}

}  // namespace

void setKeys(const std::string& script) {
  g_keys.clear();
  g_screens.clear();
  g_pastEnd = 0;
  g_lastOfferUs = 0;  // the virtual clock may have started again
  bool hold = false;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      g_keys.push_back({0, static_cast<uint8_t>(script[i]), hold});
      hold = false;
      continue;
    }
    size_t end = script.find('}', i);
    std::string name = script.substr(i + 1, end - i - 1);
    i = end;
    if (name == "hold") {
      hold = true;
      continue;
    }
    auto it = kNamedKeys.find(name);
    if (it == kNamedKeys.end()) {
      ADD_FAILURE() << "unknown key {" << name << "}";
      continue;
    }
    g_keys.push_back({it->second.scan, it->second.ch, hold});
    hold = false;
  }
  pc::setKeySource(offerKey);
  pc::setKeyWaitHook(keyWaitHook);
}

bool keysUsed() { return g_keys.empty() && pc::keyBufferEmpty(); }
int keysPastEnd() { return g_pastEnd; }
const std::vector<uitest::Screen>& screensAtKeys() { return g_screens; }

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
  g_keys.clear();
  setKeys("");
}

void DialerTest::TearDown() {
  releasePhoneDirectory();
  g_config = savedConfig_;
  setCriticalErrorHook(false);
  uitest::tearDownUi();
  dostest::TempDrive::TearDown();
}

}  // namespace dialertest
