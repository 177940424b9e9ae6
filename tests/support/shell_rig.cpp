/*
 * Gives each shell test a small PC of its own and lets it look back at what the screen showed.
 * SetUp wires the modem stub to COM1, starts the key script, adds the screen log as a device, maps
 * the drive and then builds the configuration; TearDown takes these away again. The log compares
 * video memory with its last copy whenever it is serviced, and the search functions service it
 * once more first, so the present screen counts too. The log, the start time and g_config are
 * globals shared by the fixture and the free functions.
 */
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
#include "host/terminal/headless.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/dos.h"
#include "pc/backend/interrupts.h"
#include "pc/backend/keyboard.h"
#include "pc/backend/machine.h"
#include "pc/video.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "shell/program_reset.h"
#include "shell/session_state.h"
#include "shell/terminal_loop.h"
#include "support/dos_temp_drive.h"
#include "support/key_script.h"
#include "support/ui_screen.h"
#include "transfer/dispatcher.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace shelltest {
namespace {

uint64_t g_startUs = 0;

// A cell is two bytes, the character first, so row 1 starts at byte 160. Rows count from 0 here,
// while screenRow takes them from 1.
std::string rowOf(const uint8_t* video, int row) {
  std::string text(80, ' ');
  for (int c = 0; c < 80; ++c) text[c] = static_cast<char>(video[(row * 80 + c) * 2]);
  return text;
}

// Keeps every row text that differs from what that row showed before.
class ScreenLog : public pc::Device {
 public:
  bool servedEveryWindow() const override { return true; }
  std::vector<std::string> rows;
  // With the copy zeroed, the next service logs each row holding a character other than NUL,
  // whether or not the program has touched it.
  void reset() {
    rows.clear();
    std::memset(last_, 0, sizeof last_);
  }
  // The first comparison covers attributes as well, but rows are compared by their characters
  // alone, so a change of colour updates the copy without logging a row. A text that returns after
  // another one is logged again.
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

// A byte the base line refuses is neither timed nor added to the command. At CR the carrier may
// drop first, and OK is still queued 20 ms later when the command holds "AT"; the command is
// emptied either way.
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

void setKeys(const std::string& script) { keyscript::setKeys(script); }
bool keysUsed() { return keyscript::keysUsed(); }
int keysPastEnd() { return keyscript::keysPastEnd(); }
void offerEscAfterScript(bool on) {
  keyscript::setPastEnd(on ? keyscript::PastEnd::kEscEverySecond : keyscript::PastEnd::kNothing);
}

// The text must lie within one row; text that wraps onto the next is not found.
bool appeared(const std::string& text) {
  g_log.service(0);
  for (const std::string& row : g_log.rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// Texts that first appear in the same logged row come out in the order of `texts`.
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

// The service call first brings the log's copy up to date; without it, rows already on the screen
// would be logged as new by the next service.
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
  currentPort() = s;
  return true;
}

void ShellTest::SetUp() {
  uitest::setUpUi();
  g_startUs = pc::monotonicMicros();
  pc::resetInterrupts();
  modem.setCts(true);
  modem.setDsr(true);
  pc::installComPort(0, &modem);
  // A program still waiting for a key after the script gets Esc now and then (never
  // during a flush of typed-ahead keys), so that a test that went wrong ends.
  keyscript::Options keys;
  keys.pastEnd = keyscript::PastEnd::kEscEverySecond;
  keys.setShiftFlags = true;
  keyscript::start(keys);
  g_log.reset();
  pc::addDevice(&g_log);

  drive_.emplace();
  // When this fails, gtest skips the test body but still runs TearDown.
  ASSERT_TRUE(drive_->mapped());

  // The fixture owns this record and deletes it in TearDown. The active entry is set last because
  // it is built from the record's default phone entry.
  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
  resetProgramState();
  activeEntry() = unmarkedEntry(g_config->defaultPhoneEntry);
}

// The modem is a member and so still exists while the driver is reset and the ports are removed.
void ShellTest::TearDown() {
  resetUartDriver();
  pc::removeDevice(&g_log);
  keyscript::stop();
  uitest::tearDownUi();
  pc::removeAllComPorts();
  pc::resetInterrupts();
  delete g_config;
  g_config = nullptr;
  drive_.reset();
}

}  // namespace shelltest
