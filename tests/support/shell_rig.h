// Fixture for the shell's tests: a fresh colour screen on the virtual clock, a modem-like
// far end on COM1, an empty temporary directory as the current drive T:, the default
// configuration and phone entry, keys from a script (host key-script syntax: {Alt-X},
// {Enter}, {wait MS}, ...) and a log of every screen row that appeared.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/pc_test_line.h"
#include "support/dos_temp_drive.h"

namespace shelltest {

// Answers every command line ended by CR with "\r\nOK\r\n" after a short delay; can
// drop carrier when DTR drops or when it is told to hang up ("ATH").
class ModemStub : public pctest::TestLine {
 public:
  bool answers = true;
  bool carrierFollowsDtr = false;   // DTR low drops carrier
  bool hangsUpOnAth = false;        // "ATH..." CR drops carrier
  std::vector<uint64_t> transmitTimesUs;  // when each transmitted byte left the UART
  bool transmit(uint8_t byte) override;
  void setModemControl(bool dtr, bool rts) override;

 private:
  std::string command_;
};

// Keys through the one driver (support/key_script.h), with their shift flags. When the
// script is used up, Esc is offered once a second of virtual time (counted), so that a
// run that went wrong still ends.
void setKeys(const std::string& script);
bool keysUsed();
int keysPastEnd();
// Off for runs that must wait undisturbed after the script (they end by themselves).
void offerEscAfterScript(bool on);

// Every distinct text a screen row showed since the fixture began (or clearScreenLog).
bool appeared(const std::string& text);
// The texts among `texts` that appeared, in the order they first appeared.
std::vector<std::string> appearanceOrder(const std::vector<std::string>& texts);
void clearScreenLog();

// The default configuration's modem initialisation string as it goes out ("^M" a CR).
inline const std::string kDefaultInit = "ATM1X4Q0V1S0=0S11=50&D2&C1S7=50\r";

std::string screenRow(int row);   // 80 cells of row (1-based), code page 437 bytes
uint64_t virtualMs();             // virtual time since the fixture began

// Wires `line` to COM1 in place of the modem stub, with CTS, DSR and carrier up, and
// opens the port at 115200 bit/s 8-N-1 (currentPort follows). For protocol tests.
bool openPortOn(pctest::TestLine& line);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string hostPath(const std::string& name) const { return drive_->root() + "/" + name; }
  ModemStub modem;

 private:
  std::optional<dostest::MappedTempDrive> drive_;
};

}  // namespace shelltest
