// The dialer against a scripted modem on COM1: what it sends, how it reads the replies,
// the carrier, the time limit and the keys, and what a call leaves in the directory.
#include <memory>
#include <cctype>
#include <string>
#include <vector>

#include "common/padded_text.h"
#include "dialer/dialer.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "script/script_state.h"
#include "serial/uart_driver.h"
#include "support/dialer_fixture.h"
#include "support/pc_test_line.h"
#include "ui/window.h"

namespace {

using dialertest::makeEntry;
using dialertest::messages;

// Answers each dial command ("ATD..." up to CR) the dialer sends with the next scripted
// reply, after a delay; a reply may also raise the carrier.
class ScriptedModem : public pc::Device {
 public:
  bool servedEveryWindow() const override { return true; }
  struct Reply {
    int afterMs;
    std::string text;     // sent to the dialer, empty for none
    bool carrier = false;
  };
  pctest::TestLine* line = nullptr;
  std::vector<Reply> replies;
  std::vector<std::string> dialed;

  // Both the carrier and the replies depend on repeated calls: each call first raises a carrier
  // that has come due, then reads on in the sent text from scanned_. A carrier asked for by a
  // reply is therefore raised by a later call, even with a delay of 0.
  void service(uint64_t nowUs) override {
    if (carrierAtUs_ && nowUs >= carrierAtUs_) {
      line->setDcd(true);
      carrierAtUs_ = 0;
    }
    const std::string& sent = line->transmitted();
    size_t at;
    while ((at = sent.find("ATD", scanned_)) != std::string::npos) {
      size_t end = sent.find('\r', at);
      // The CR has not been sent yet. Leaving scanned_ where it is lets a later call find the same
      // command again, complete.
      if (end == std::string::npos) return;
      dialed.push_back(sent.substr(at, end - at + 1));
      scanned_ = end + 1;
      // Once the replies run out, a command is still recorded in dialed but gets no answer. The
      // time-out and key cases rely on this.
      if (next_ >= replies.size()) continue;
      const Reply& r = replies[next_++];
      // Delays are in milliseconds and the clock in microseconds, so afterMs 2000 queues the text
      // 2,000,000 after now.
      line->queueReceiveAt(nowUs + uint64_t(r.afterMs) * 1000, r.text);
      if (r.carrier) carrierAtUs_ = nowUs + uint64_t(r.afterMs) * 1000;
    }
  }
  // A carrierAtUs_ of 0 means no carrier is pending. Reply texts need no event here, since the
  // line was given their time when they were queued.
  uint64_t nextEventUs() const override { return carrierAtUs_ ? carrierAtUs_ : pc::kNoEvent; }

 private:
  // An offset into the line's transmitted text, so it may go back to 0 only together with emptying
  // that text.
  size_t scanned_ = 0, next_ = 0;
  uint64_t carrierAtUs_ = 0;
};

class DialerLineTest : public dialertest::DialerTest {
 protected:
  // The order matters: the port is opened on the rig made just before, and the modem gets its line
  // before it is added as a device, because service() uses the pointer unchecked.
  void SetUp() override {
    DialerTest::SetUp();
    rig_ = std::make_unique<pctest::ComPortRig>(0);
    // A fixed start time makes the call stamps predictable: MarkedEntriesBusyThenConnect expects
    // 94/03/05 and 9:07 from it.
    pc::useVirtualClock(pc::DateTime{1994, 3, 5, 9, 7, 0, 0, 6});
    currentPort() = PortSettings{0, 8, 8, 0, 1};
    ASSERT_EQ(openPort(currentPort()), 0);
    setPortParameters(currentPort());
    modem_.line = &rig_->line;
    pc::addDevice(&modem_);
  }
  // Undoes SetUp in reverse. The modem holds a pointer to the rig's line, so it has to leave the
  // device list before the rig is destroyed.
  void TearDown() override {
    pc::removeDevice(&modem_);
    shutdownPort();
    rig_.reset();
    DialerTest::TearDown();
  }
  // One attempt in a dial window: the outcome, and the status shown at (33,5).
  int attempt(DirectoryEntry& entry, std::string* status = nullptr) {
    openWindow(5, 7, 76, 18, {.frameStyle = 3, .frameColor = 8, .backColor = 1, .foreColor = 7}, "Dial");
    int outcome = dialOnce(entry, config_);
    // The window's corner is at column 5, row 7, so (33,5) inside it is screen column 5 + 33 - 1 =
    // 37 and row 7 + 5 - 1 = 11. This must be read before closeWindow(). Trailing blanks are cut;
    // a blank field gives an empty string, since npos + 1 is 0.
    if (status) {
      std::string row = uitest::snapshot().text(11, 37, 14);
      *status = row.substr(0, row.find_last_not_of(' ') + 1);
    }
    closeWindow();
    return outcome;
  }
  // Ordinals count from 1, and the walk has no end check, so the ordinal must lie within the list.
  DirectoryEntry& entryAt(int ordinal) {
    RecordNode* n = phoneDirectory().entries.head;
    while (--ordinal > 0) n = n->next;
    return *reinterpret_cast<DirectoryEntry*>(n->data);
  }
  std::unique_ptr<pctest::ComPortRig> rig_;
  ScriptedModem modem_;
};

// Each case is one call with its own replies, keys and carrier state. A carrier that rises during
// the call counts as a connection even without text, while one that was already up does not.
TEST_F(DialerLineTest, OneAttempt) {
  struct Case {
    const char* name;
    std::vector<ScriptedModem::Reply> replies;
    const char* keys;
    bool carrierBefore;
    const char* connectString;  // nullptr: the shipped "CONNECT"
    int outcome;
    std::string status;
  } cases[] = {
      {"connect with speed", {{2000, "CONNECT 2400\r\n"}}, "", false, nullptr, kDialConnected, "Connect 2400"},
      {"busy", {{2000, "BUSY\r\n"}}, "", false, nullptr, kDialNoConnect, "BUSY"},
      {"no carrier", {{2000, "NO CARRIER\r\n"}}, "", false, nullptr, kDialNoConnect, "NO CARRIER"},
      {"carrier without a reply", {{3000, "", true}}, "", false, nullptr, kDialConnected, "Connect 2400"},
      {"carrier up before the call", {}, "", true, nullptr, kDialGoOn, "Timed Out"},
      {"no reply", {}, "", false, nullptr, kDialGoOn, "Timed Out"},
      {"blank connect string", {{2000, "RING\r\n"}}, "", false, "   ", kDialGoOn, "Timed Out"},
      {"Esc", {}, "{Esc}", false, nullptr, kDialQuit, "Quitting Dial"},
      {"N", {}, "n", false, nullptr, kDialGoOn, "You Hit 'N'"},
      {"D", {}, "D", false, nullptr, kDialGoOn, "You Hit 'D'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The assignment keeps the object's address, so the device registration made in SetUp still
    // holds; the line pointer is lost and has to be set again.
    modem_ = ScriptedModem{};
    modem_.line = &rig_->line;
    modem_.replies = c.replies;
    rig_->line.setDcd(c.carrierBefore);
    // scanned_ is back at 0, so the previous case's command must not remain in the sent text, or
    // it would be found and recorded again.
    rig_->line.takeTransmitted();
    config_.dialWaitSeconds = 10;
    setPaddedText(config_.connectString, c.connectString ? c.connectString : "CONNECT");
    dialertest::setKeys(c.keys);
    phoneDirectory().dialScreenPending = 0;
    DirectoryEntry entry = makeEntry("Board", "555-1234");
    // Marked beforehand so that the D key's effect shows: D clears the mark, while N and the other
    // outcomes leave it.
    entry.marked = 1;
    std::string status;
    EXPECT_EQ(attempt(entry, &status), c.outcome);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(entry.marked, std::string(c.keys) == "D" ? 0 : 1);
    // The flag was cleared before the attempt, so a 1 here comes from this call, and just a
    // connection may set it.
    EXPECT_EQ(phoneDirectory().dialScreenPending, c.outcome == kDialConnected ? 1 : 0);
    EXPECT_EQ(modem_.dialed, std::vector<std::string>{"ATDT555-1234\r"});
    EXPECT_TRUE(dialertest::keysUsed());
    EXPECT_EQ(dialertest::keysPastEnd(), 0);
    rig_->line.setDcd(false);
  }
}

TEST_F(DialerLineTest, DialStringCountdownAndLineFormat) {
  config_.dialWaitSeconds = 45;
  // The blanks on both sides must not reach the modem: the command expected below has the bare
  // number right after the prefix.
  DirectoryEntry entry = makeEntry("Board", "  555-1234  ");
  entry.dialPrefixIndex = 1;  // "ATDT 9,"
  entry.baudIndex = 4;        // 9600
  entry.dataBits = 7;
  entry.parityIndex = 2;
  // Watching has to start before the attempt, because the countdown is gone from the screen by the
  // time it returns.
  uitest::watchRow(11);
  EXPECT_EQ(attempt(entry), kDialGoOn);
  EXPECT_EQ(modem_.dialed, std::vector<std::string>{"ATDT 9,555-1234\r"});
  // The cancel-dial string goes first, and again after the attempt.
  EXPECT_EQ(rig_->line.transmitted(), "\rATDT 9,555-1234\r\r");
  EXPECT_EQ(rig_->line.bitsPerSecond(), 9600u);
  EXPECT_EQ(rig_->line.dataBits(), 7);
  EXPECT_EQ(rig_->line.parity(), 'E');
  std::vector<int> shown;
  // Collects the seconds from the recorded rows. The label is 10 characters long, so the number is
  // looked for from at + 10; rows without a number are skipped, and repeats of the same second
  // count once.
  for (const std::string& row : uitest::rowHistory()) {
    size_t at = row.find("Dial Time:");
    if (at == std::string::npos) continue;
    size_t digits = row.find_first_not_of(' ', at + 10);
    if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(row[digits]))) continue;
    int seconds = std::stoi(row.substr(digits));
    if (shown.empty() || shown.back() != seconds) shown.push_back(seconds);
  }
  // 45 down to 0 is 46 values, so a skipped second, or a countdown that stops short of 0, fails
  // the comparison.
  std::vector<int> expected;
  for (int s = 45; s >= 0; --s) expected.push_back(s);
  EXPECT_EQ(shown, expected);
  bool pauseEnded = false;
  for (const std::string& row : uitest::rowHistory()) pauseEnded = pauseEnded || row.find("Pause Time:   0") != std::string::npos;
  EXPECT_TRUE(pauseEnded);
}

TEST_F(DialerLineTest, MarkedEntriesBusyThenConnect) {
  dialertest::fillDirectory({makeEntry("First", "111"), makeEntry("Second", "222"), makeEntry("Third", "333")});
  entryAt(1).marked = entryAt(2).marked = 1;
  entryAt(2).localEcho = 1;
  setPaddedText(entryAt(2).scriptName, "logon");
  phoneDirectory().markedCount = 2;
  // The selection is on the third entry, which is unmarked. It must not be dialed: marked entries
  // take precedence over the selected one.
  phoneDirectory().selectedNode = phoneDirectory().entries.head->next->next;
  phoneDirectory().selectedOrdinal = 3;
  modem_.replies = {{2000, "BUSY\r\n"}, {2000, "CONNECT 2400\r\n"}};
  uint8_t echo = 0;
  dialFromDirectory(config_, echo);
  EXPECT_EQ(modem_.dialed, (std::vector<std::string>{"ATDT111\r", "ATDT222\r"}));
  // A busy entry keeps its mark, while the connected one loses it, taking markedCount from 2 to 1.
  // The call count and time stamps change for the connected entry alone.
  EXPECT_EQ(entryAt(1).marked, 1);
  EXPECT_EQ(entryAt(2).marked, 0);
  EXPECT_EQ(phoneDirectory().markedCount, 1);
  EXPECT_EQ(int(entryAt(2).callCount), 1);
  EXPECT_EQ(int(entryAt(1).callCount), 0);
  EXPECT_STREQ(entryAt(2).lastCallDate, "94/03/05");
  EXPECT_STREQ(entryAt(2).lastCallTime, " 9:07");
  EXPECT_EQ(phoneDirectory().changed, 1);
  EXPECT_EQ(echo, 1);
  EXPECT_STREQ(phoneDirectory().activeEntry.name, entryAt(2).name);
  EXPECT_EQ(int(phoneDirectory().activeEntry.callCount), 1);
  EXPECT_EQ(lastStartedScript(), "logon");
  // Dialing moves through the list, but the cursor must end on the entry the user had selected.
  EXPECT_EQ(phoneDirectory().entries.current, phoneDirectory().selectedNode);
  EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(DialerLineTest, DOnTheOnlyMarkedEntry) {
  dialertest::fillDirectory({makeEntry("Only", "111"), makeEntry("Other", "222")});
  entryAt(1).marked = 1;
  phoneDirectory().markedCount = 1;
  // D drops the mark of the entry being dialed. It was the last one, so markedCount goes from 1 to
  // 0 and the dialer ends with a message instead of dialing the unmarked entry.
  dialertest::setKeys("D");
  dialertest::watchMessages();
  uint8_t echo = 0;
  dialFromDirectory(config_, echo);
  EXPECT_EQ(modem_.dialed, std::vector<std::string>{"ATDT111\r"});
  EXPECT_EQ(entryAt(1).marked, 0);
  EXPECT_EQ(phoneDirectory().markedCount, 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"No more numbers to dial"});
  // Clearing a mark is not an edit that needs saving.
  EXPECT_EQ(phoneDirectory().changed, 0);
  EXPECT_EQ(dialertest::keysPastEnd(), 0);
}

TEST_F(DialerLineTest, ManualDialThenQuickRedial) {
  dialertest::watchMessages();
  uint8_t echo = 0;
  // Nothing has been dialed yet, so there is no active entry to repeat.
  quickRedial(config_, echo);
  EXPECT_EQ(messages(), std::vector<std::string>{"No number to redial!"});

  dialertest::setKeys("{Esc}");
  EXPECT_EQ(manualDial(config_, 0), kDialQuit);
  EXPECT_TRUE(modem_.dialed.empty());

  // manualDial uses up two replies, since it dials again after NO CARRIER and stops at CONNECT.
  // The third answers quickRedial, which gives three identical commands in total.
  modem_.replies = {{1000, "NO CARRIER\r\n"}, {1000, "CONNECT\r\n"}, {1000, "CONNECT 9600\r\n"}};
  dialertest::setKeys("555-9999{Enter}");
  EXPECT_EQ(manualDial(config_, 0), kDialConnected);
  // Both fields are padded with blanks to 25 characters.
  EXPECT_STREQ(phoneDirectory().activeEntry.name, "Manually Entered Number  ");
  EXPECT_STREQ(phoneDirectory().activeEntry.number, "555-9999                 ");
  quickRedial(config_, echo);
  EXPECT_EQ(modem_.dialed, (std::vector<std::string>{"ATDT555-9999\r", "ATDT555-9999\r", "ATDT555-9999\r"}));
  // Two calls have connected by now, but a manually entered number keeps no call count.
  EXPECT_EQ(int(phoneDirectory().activeEntry.callCount), 0);
  EXPECT_EQ(topWindow(), nullptr);
}

}  // namespace
