// Any bytes as a script file and a remote: the input up to its first NUL is the script,
// the rest is what the remote sends (each 0xFE switches the carrier instead). The
// script runs as the terminal loop runs it, on the virtual clock, for a bounded number
// of hook calls and at most five minutes of virtual time: then the remote hangs up and
// the user presses Esc, which ends a transfer still running. A key arrives when a
// blocking command has waited two seconds, and again every two seconds while it still
// waits. The interpreter's state stays within its bounds, and a script that ends
// leaves no file, labels or return positions behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/host_backends.h"
#include "common/config_record.h"
#include "common/padded_text.h"
#include "common/phone_entry.h"
#include "common/script_keywords.h"
#include "headless_drive.h"
#include "pc/backend/interrupts.h"
#include "pc/backend/keyboard.h"
#include "pc/backend/line.h"
#include "pc/backend/machine.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "pc/backend/clock.h"

namespace {

using fuzzcheck::require;

constexpr int kHookCalls = 3000;
constexpr uint64_t kIdleStepUs = 100'000;
constexpr uint64_t kKeyAfterUs = 2'000'000;
constexpr uint64_t kBudgetUs = 300'000'000;
constexpr uint8_t kCarrierSwitch = 0xFE;

uint64_t g_inputStartUs = 0;

bool overBudget() { return pc::monotonicMicros() - g_inputStartUs > kBudgetUs; }

class ScriptedRemote : public pc::Line {
 public:
  void reset(const uint8_t* data, size_t size) {
    bytes_.assign(reinterpret_cast<const char*>(data), size);
    at_ = 0;
    carrier_ = true;
  }
  uint8_t modemStatus() override {
    return pc::kCts | pc::kDsr | (carrier_ && !overBudget() ? pc::kDcd : 0);
  }
  int receive() override {
    while (at_ < bytes_.size()) {
      const uint8_t byte = static_cast<uint8_t>(bytes_[at_++]);
      if (byte != kCarrierSwitch) return byte;
      carrier_ = !carrier_;
    }
    return -1;
  }
  bool transmit(uint8_t) override { return true; }

 private:
  std::string bytes_;
  size_t at_ = 0;
  bool carrier_ = true;
};

ScriptedRemote g_remote;
ConfigRecord g_configRecord;
PhoneEntry g_entry;
uint64_t g_lastKeyUs = 0;

// A blocking command that waits on the keyboard (PORTGET) ends after two seconds. Keys
// come no faster than a typist's: a loop that reads and drops keys while it waits on the
// clock would otherwise find one at every look, and virtual time would never move on.
void offerKey() {
  const uint64_t now = pc::monotonicMicros();
  if (now - g_lastKeyUs < kKeyAfterUs) return;
  if (overBudget()) pc::pushKey(0x01, 27);
  else pc::pushKey(0x1C, 13);
  g_lastKeyUs = now;
}

void requireStateInBounds() {
  ScriptState& s = scriptState();
  require(std::strlen(s.receivedText) == kScriptReceivedLength);
  for (const ScriptString& v : s.stringVars) require(std::memchr(v.text, 0, sizeof v.text) != nullptr);
  if (s.running) {
    require(s.file != nullptr);
    require(s.readyForNextLine >= 0);
    require(s.command >= 0 && s.command < kScriptCommandCount);
  } else {
    require(s.file == nullptr);
    require(count(s.labels) == 0 && count(s.returnStack) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::setUpHeadlessDrive("FUZZ.SCP");
  require(pc::dos::setCurrentDrive('T' - 'A') == 0);
  setConfigDefaults(g_configRecord, "");
  g_entry = g_configRecord.defaultPhoneEntry;
  setPaddedText(g_entry.logonName, "fuzz user");
  setPaddedText(g_entry.password, "secret");
  g_config = &g_configRecord;
  setProgramDir("");
  pc::resetInterrupts();
  pc::installComPort(0, &g_remote);
  std::atexit([] {  // before the device list's own destruction
    closePort();
    pc::removeAllComPorts();
  });
  PortSettings settings{0, 8, 8, 0, 1};
  require(openPort(settings) == 0);
  pc::setKeySource(offerKey);
  initScriptState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t scriptSize = end ? static_cast<size_t>(end - data) : size;
  fuzzcheck::writeHeadlessFile(data, scriptSize);
  if (end) g_remote.reset(end + 1, size - scriptSize - 1);
  else g_remote.reset(nullptr, 0);
  purgeReceive();
  setQuitRequested(0);

  g_inputStartUs = pc::monotonicMicros();
  startScript("FUZZ");
  for (int call = 0; call < kHookCalls && scriptRunning() && !overBudget(); ++call) {
    g_lastKeyUs = pc::monotonicMicros();
    const int byte = readByte();
    scriptHook(byte >= 0 ? static_cast<uint8_t>(byte) : 0, g_configRecord, g_entry);
    pc::clearKeyBuffer();
    requireStateInBounds();
    if (byte < 0) pc::advanceVirtualClock(kIdleStepUs);
  }
  closeScript(false);
  requireStateInBounds();
  return 0;
}
