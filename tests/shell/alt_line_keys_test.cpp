// Alt-B on a scripted line: the break is held exactly while its message is shown.
#include <gtest/gtest.h>

#include "pc/backend/device.h"
#include "serial/uart_driver.h"
#include "shell/commands.h"
#include "support/pc_test_line.h"
#include "support/ui_screen.h"

namespace {

// Notes when the line's break starts and ends.
class BreakWatch : public pc::Device {
 public:
  bool servedEveryWindow() const override { return true; }
  explicit BreakWatch(const pctest::TestLine& line) : line_(line) {}
  // Each call compares the line with the last state seen and writes a time only on a change, so
  // repeated calls within one break leave the times alone. A second break would overwrite both.
  void service(uint64_t nowUs) override {
    if (line_.breakOn() == on_) return;
    on_ = !on_;
    (on_ ? startUs : endUs) = nowUs;
  }
  uint64_t startUs = 0, endUs = 0;

 private:
  const pctest::TestLine& line_;
  bool on_ = false;
};

class AltBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::setUpUi();
    ASSERT_EQ(openPort(PortSettings{0, 8, 8, 0, 1}), 0);
    pc::addDevice(&watch);
  }
  void TearDown() override {
    pc::removeDevice(&watch);
    closePort();
    uitest::tearDownUi();
  }
  pctest::ComPortRig rig;
  // Must stay below rig: it binds a reference to rig.line, and members are built in the order of
  // their declaration.
  BreakWatch watch{rig.line};
};

TEST_F(AltBreak, HeldForTheMessage) {
  uitest::snapshotAt({1000});
  breakCommand();
  // Exactly one break, so startUs and endUs are its two ends; their difference in microseconds
  // becomes 2480 to 2520 ms below.
  EXPECT_EQ(rig.line.breakCount(), 1);
  EXPECT_FALSE(rig.line.breakOn());
  EXPECT_NEAR(static_cast<double>(watch.endUs - watch.startUs) / 1000.0, 2500.0, 20.0);
  ASSERT_EQ(uitest::timedScreens().size(), 1u);
  EXPECT_NE(uitest::timedScreens()[0].text(14).find("Sending BREAK Signal"), std::string::npos);
}

}  // namespace
