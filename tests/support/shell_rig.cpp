#include "support/shell_rig.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "capture/scrollback.h"
#include "capture/session_capture.h"
#include "common/config_record.h"
#include "dialer/phone_directory.h"
#include "host/headless.h"
#include "pc/device.h"
#include "pc/dos.h"
#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "support/dos_temp_drive.h"
#include "support/ui_screen.h"
#include "transfer/dispatcher.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace shelltest {
namespace {

struct Key {
  uint8_t scan, ch, shift;
  uint64_t notBeforeUs;
};
std::deque<Key> g_keys;
uint64_t g_startUs = 0;

std::string rowOf(const uint8_t* video, int row);

int g_pastEnd = 0;
uint64_t g_lastPastEndUs = 0;
bool g_escAfterScript = true;
// As the headless terminal does: a flush of typed-ahead keys does not swallow the script.
constexpr uint64_t kKeyGapUs = 20'000;
uint64_t g_lastKeyUs = 0;
constexpr uint64_t kPastEndGapUs = 1'000'000;

void offerKey() {
  if (!pc::keyBufferEmpty()) return;
  if (g_keys.empty()) {
    if (!g_escAfterScript) return;
    // A program still waiting for a key after the script gets Esc now and then (never
    // during a flush of typed-ahead keys), so that a test that went wrong ends.
    uint64_t now = pc::monotonicMicros();
    if (now - g_lastPastEndUs < kPastEndGapUs) return;
    g_lastPastEndUs = now;
    if (++g_pastEnd > 200) {
      std::fprintf(stderr, "shell test: the program kept asking for keys after the script; the screen:\n");
      for (int r = 0; r < 25; ++r) std::fprintf(stderr, "%s\n", rowOf(pc::videoMemory(), r).c_str());
      std::abort();
    }
    pc::pushKey(0x01, 27);
    return;
  }
  uint64_t now = pc::monotonicMicros();
  if (now < g_keys.front().notBeforeUs || now - g_lastKeyUs < kKeyGapUs) return;
  g_lastKeyUs = now;
  pc::setShiftFlags(g_keys.front().shift);
  pc::pushKey(g_keys.front().scan, g_keys.front().ch);
  g_keys.pop_front();
}

std::string rowOf(const uint8_t* video, int row) {
  std::string text(80, ' ');
  for (int c = 0; c < 80; ++c) text[c] = static_cast<char>(video[(row * 80 + c) * 2]);
  return text;
}

// Keeps every row text that differs from what that row showed before.
class ScreenLog : public pc::Device {
 public:
  std::vector<std::string> rows;
  void reset() {
    rows.clear();
    std::memset(last_, 0, sizeof last_);
  }
  void service(uint64_t) override {
    const uint8_t* video = pc::videoMemory();
    if (std::memcmp(video, last_, sizeof last_) == 0) return;
    for (int r = 0; r < 25; ++r) {
      std::string now = rowOf(video, r);
      if (now != rowOf(last_, r)) rows.push_back(now);
    }
    std::memcpy(last_, video, sizeof last_);
  }

 private:
  uint8_t last_[pc::kVideoBytes] = {};
};
ScreenLog g_log;

}  // namespace

bool ModemStub::transmit(uint8_t byte) {
  if (!TestLine::transmit(byte)) return false;
  transmitTimesUs.push_back(pc::monotonicMicros());
  command_ += static_cast<char>(byte);
  if (byte != '\r') return true;
  if (hangsUpOnAth && command_.find("ATH") != std::string::npos) setDcd(false);
  if (answers && command_.find("AT") != std::string::npos)
    queueReceiveAt(pc::monotonicMicros() + 20000, "\r\nOK\r\n");
  command_.clear();
  return true;
}

void ModemStub::setModemControl(bool dtr, bool rts) {
  TestLine::setModemControl(dtr, rts);
  if (!dtr && carrierFollowsDtr) setDcd(false);
}

void setKeys(const std::string& script) {
  std::vector<host::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(host::parseKeyScript(script, steps, error)) << error;
  g_keys.clear();
  g_pastEnd = 0;
  uint64_t notBefore = pc::monotonicMicros();
  g_lastPastEndUs = notBefore;
  for (const host::ScriptStep& step : steps) {
    if (step.kind == host::ScriptStep::Wait) notBefore += step.milliseconds * 1000ull;
    else if (step.kind == host::ScriptStep::Key)
      g_keys.push_back({step.key.scan, step.key.character, step.key.shift, notBefore});
  }
}

bool keysUsed() { return g_keys.empty() && pc::keyBufferEmpty(); }
int keysPastEnd() { return g_pastEnd; }
void offerEscAfterScript(bool on) { g_escAfterScript = on; }

bool appeared(const std::string& text) {
  g_log.service(0);
  for (const std::string& row : g_log.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> appearanceOrder(const std::vector<std::string>& texts) {
  g_log.service(0);
  std::vector<std::string> order;
  for (const std::string& row : g_log.rows)
    for (const std::string& text : texts)
      if (row.find(text) != std::string::npos &&
          std::find(order.begin(), order.end(), text) == order.end())
        order.push_back(text);
  return order;
}

void clearScreenLog() {
  g_log.service(0);
  g_log.rows.clear();
}

std::string screenRow(int row) { return rowOf(pc::videoMemory(), row - 1); }

uint64_t virtualMs() { return (pc::monotonicMicros() - g_startUs) / 1000; }

bool openPortOn(pctest::TestLine& line) {
  line.setCts(true);
  line.setDsr(true);
  line.setDcd(true);
  pc::installComPort(0, &line);
  PortSettings s{0, 8, 8, 0, 1};
  if (openPort(s) != 0) return false;
  setPortParameters(s);
  currentPort = s;
  return true;
}

void ShellTest::SetUp() {
  uitest::setUpUi();
  g_startUs = pc::monotonicMicros();
  pc::resetInterrupts();
  modem.setCts(true);
  modem.setDsr(true);
  pc::installComPort(0, &modem);
  g_keys.clear();
  g_pastEnd = 0;
  g_lastPastEndUs = pc::monotonicMicros();
  g_escAfterScript = true;
  pc::setKeySource(offerKey);
  pc::setKeyWaitHook(nullptr);
  g_log.reset();
  pc::addDevice(&g_log);

  char name[] = "/tmp/vortel-shell-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  root_ = name;
  savedDrive_ = pc::dos::currentDrive();
  pc::dos::mapDrive('T', root_);
  ASSERT_EQ(pc::dos::setCurrentDrive('T' - 'A'), 0);

  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
  releasePhoneDirectory();
  phoneDirectory.activeEntry = unmarkedEntry(g_config->defaultPhoneEntry);
  programDir[0] = 0;
  localEchoOn = quitRequested = 0;
  timedEventWaiting = 0;
  xonXoffEnabled = ctsRtsEnabled = dsrDtrEnabled = 0;
  resetSessionCapture();
  resetScrollback();
  clearTransferCalls();
  initScriptState();
  resetXoffNotice();
}

void ShellTest::TearDown() {
  resetSessionCapture();
  shutdownPort();
  xonXoffEnabled = ctsRtsEnabled = dsrDtrEnabled = 0;
  pc::removeDevice(&g_log);
  g_keys.clear();
  uitest::tearDownUi();
  pc::removeAllComPorts();
  pc::resetInterrupts();
  delete g_config;
  g_config = nullptr;
  pc::dos::setCurrentDrive(savedDrive_);
  pc::dos::mapDrive('T', "");
  dostest::removeTree(root_);
}

}  // namespace shelltest
