// Settings the setup screens apply at once (the driver's flow-control switches and the
// screen output path) and the Yes/No rule, on the screens run in-process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "config/setup_screens.h"
#include "pc/dos.h"
#include "serial/uart_driver.h"
#include "shell/port_parameters.h"
#include "support/shell_rig.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

class SetupScreensTest : public shelltest::ShellTest {};

const PortDialog kPortDialog = {changePortParameters, writePortSettings};

std::string down(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{Down}";
  return keys;
}

TEST_F(SetupScreensTest, FlowControlSwitchesFollowTheScreenAtOnce) {
  struct Case {
    const char* keys;  // on items 12..14 (XON/XOFF, CTS/RTS, DSR/DTR)
    uint8_t xon, cts, dsr;
  };
  const std::vector<Case> cases = {
      {"{Enter}n{Enter}y{Enter}y", 0, 1, 1},
      {"{Enter}y{Enter}n{Enter}{Esc}", 1, 0, 0},   // Esc on the chooser means No
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    xonXoffEnabled = 2, ctsRtsEnabled = 2, dsrDtrEnabled = 2;  // neither value
    shelltest::setKeys(down(11) + c.keys + "{Esc}");
    EXPECT_EQ(modemSetupScreen(*g_config, kPortDialog), 1);
    EXPECT_TRUE(shelltest::keysUsed());
    EXPECT_EQ(xonXoffEnabled, c.xon);
    EXPECT_EQ(ctsRtsEnabled, c.cts);
    EXPECT_EQ(dsrDtrEnabled, c.dsr);
    EXPECT_EQ(g_config->xonXoffFlowControl, c.xon);
    EXPECT_EQ(g_config->ctsRtsFlowControl, c.cts);
    EXPECT_EQ(g_config->dsrDtrFlowControl, c.dsr);
  }
  EXPECT_EQ(g_windowTop, nullptr);
}

TEST_F(SetupScreensTest, DirectVideoIsAppliedAtOnceAndColoursOnlyStored) {
  setDirectVideo(true);
  const uint8_t screenAttr = currentAttr();
  // Item 7 off; then item 1, background Blue.
  shelltest::setKeys(down(6) + "{Enter}n{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Enter}1{Esc}");
  EXPECT_EQ(miscellaneousSetupScreen(*g_config), 1);
  EXPECT_FALSE(directVideoOn());
  EXPECT_EQ(g_config->directVideo, 0);
  EXPECT_EQ(g_config->backgroundColor, 1);
  EXPECT_EQ(currentAttr(), screenAttr);
  shelltest::setKeys(down(6) + "{Enter}y{Esc}");
  miscellaneousSetupScreen(*g_config);
  EXPECT_TRUE(directVideoOn());
}

TEST_F(SetupScreensTest, OnlyOpeningAnItemCountsAsAChange) {
  shelltest::setKeys("{Down}{Down}{Up}{Esc}");
  EXPECT_EQ(kermitSetupScreen(*g_config), 0);
  shelltest::setKeys("{Down}{Enter}{Esc}{Esc}");   // the editor left with Esc
  const uint16_t size = g_config->kermitPacketSize;
  EXPECT_EQ(kermitSetupScreen(*g_config), 1);
  EXPECT_EQ(g_config->kermitPacketSize, size);
}

TEST_F(SetupScreensTest, ComPortRowStoresTheConfirmedPortSettings) {
  const char* const note = "NOTE: These COM port changes take effect only after restart";
  const PhoneEntry before = g_config->defaultPhoneEntry;
  shelltest::setKeys("{Enter}2{Esc}{Esc}");  // the dialog left on its second choice
  EXPECT_EQ(modemSetupScreen(*g_config, kPortDialog), 1);
  EXPECT_EQ(g_config->comPortIndex, 0);
  EXPECT_EQ(std::memcmp(&g_config->defaultPhoneEntry, &before, sizeof before), 0);
  EXPECT_FALSE(shelltest::appeared(note));

  shelltest::setKeys("{Enter}297E2{wait 3000}x{Esc}");
  EXPECT_EQ(modemSetupScreen(*g_config, kPortDialog), 1);
  EXPECT_TRUE(shelltest::appeared(note));
  EXPECT_EQ(g_config->comPortIndex, 1);
  const PhoneEntry& e = g_config->defaultPhoneEntry;
  EXPECT_EQ(e.baudIndex, 4);   // 9600
  EXPECT_EQ(e.dataBits, 7);
  EXPECT_EQ(e.parityIndex, 2);
  EXPECT_EQ(e.stopBits, 2);
}

TEST_F(SetupScreensTest, AFailedSaveIsShownAndLeavingStillAsks) {
  // "Save Configuration" into a directory that does not exist, then Esc: the error is
  // shown, and the changes are still offered for saving.
  shelltest::setKeys("R{wait 100}x{wait 100}yS{wait 3000}{Esc}{wait 100}n");
  updateConfiguration(*g_config, "T:\\NO_SUCH\\", kPortDialog);
  EXPECT_TRUE(shelltest::keysUsed());
  EXPECT_EQ(shelltest::keysPastEnd(), 0);
  EXPECT_TRUE(shelltest::appeared(errorCodeText(pc::dos::kErrNoPath)) ||
              shelltest::appeared(errorCodeText(pc::dos::kErrNoEntry)));
  EXPECT_TRUE(shelltest::appeared("Save configuration changes?"));
  EXPECT_EQ(g_windowTop, nullptr);
}

}  // namespace
