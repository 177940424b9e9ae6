// The port-settings dialog.
#include "shell/port_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shell_rig.h"

namespace {

using shelltest::appeared;

bool same(const PortSettings& a, const PortSettings& b) {
  return a.portIndex == b.portIndex && a.baudIndex == b.baudIndex && a.dataBits == b.dataBits &&
         a.parity == b.parity && a.stopBits == b.stopBits;
}

class PortParametersTest : public shelltest::ShellTest {};

TEST_F(PortParametersTest, Choices) {
  // Port and speed are list positions, not values: 0 and 2 stand for COM1 and 2400, as the
  // dialog's present-settings line shows.
  const PortSettings start{0, 2, 8, 0, 1};
  struct Case {
    const char* name;
    const char* keys;
    int result;
    PortSettings after;
  };
  // Hot keys 2, 9, 7, E, 2 give port index 1, speed index 4, 7 data bits, parity 2 and 2 stop
  // bits. In the last case four lists are already answered when Esc comes, yet the caller's
  // settings must be untouched.
  const std::vector<Case> cases = {
      {"all kept", "{Enter}{Enter}{Enter}{Enter}{Enter}", 1, start},
      {"hot keys", "29" "7E2", 1, {1, 4, 7, 2, 2}},
      {"speed hot keys inside the text", "108N1", 1, {0, 5, 8, 0, 1}},
      {"cursor keys", "{Down}{Enter}{Up}{Enter}{Down}{Down}{Enter}{Enter}{Enter}", 1, {1, 1, 6, 0, 1}},
      {"Esc at once", "{Esc}", 0, start},
      {"Esc at the last list", "29" "7E{Esc}", 0, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shelltest::clearScreenLog();
    PortSettings settings = start;
    shelltest::setKeys(c.keys);
    EXPECT_EQ(changePortParameters(settings), c.result);
    EXPECT_TRUE(same(settings, c.after));
    EXPECT_TRUE(appeared("Change Port Paramenters"));
    EXPECT_TRUE(appeared("Present settings: COM1:   2400, 8, N, 1"));
  }
}

TEST_F(PortParametersTest, SpeedHotKeysReachEveryRate) {
  // A key's position is the speed index it must select: 9 stands at position 4, 0 at position 5.
  // The 1 before it answers the port list, and 8N1 the remaining three.
  const char* keys = "312490875";
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    PortSettings settings{0, 2, 8, 0, 1};
    shelltest::setKeys(std::string("1") + keys[i] + "8N1");
    ASSERT_EQ(changePortParameters(settings), 1);
    EXPECT_EQ(int(settings.baudIndex), i);
  }
}

}  // namespace
