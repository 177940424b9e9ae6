// Whole headless runs of vortel for transfer tests: a short program directory holding a
// valid configuration (115200 bit/s, no tunes, no guessed names), a directory for the
// peer program, and COM1 wired to that peer through the line simulator.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/config_record.h"
#include "support/temp_dir.h"
#include "support/transfer_data.h"

namespace transfertest {

class TransferRun : public ::testing::Test {
 protected:
  void SetUp() override;
  // Changes to the configuration before the home is written (call before run()).
  virtual void configure(ConfigRecord&) {}
  // vortel in the home directory with `peer` run in peerDir() behind
  // `linesim <lineOptions> --`; or with `comSpec` as COM1 when peer is empty.
  int run(const std::string& keys, const std::string& peer, int timeout = 60,
          const std::string& lineOptions = "--rate 115200 --latency-ms 5 --seed 3");
  int runOn(const std::string& keys, const std::string& comSpec, int timeout = 60);
  // The COM1 line that runs `command` in peerDir() (an exec: line without the simulator).
  std::string inPeerDir(const std::string& command) const;
  std::string dump(const std::string& name) const;
  std::string diagnostics() const;
  std::string peerDir() const { return root_ + "/peer"; }
  // The program directory must fit the configuration's 28-character path rule.
  testsupport::TempDir scratch_{"vx"};
  std::string root_ = scratch_.path(), home_ = root_ + "/h";
};

// Alt-X and "Yes" on a line without carrier questions left.
extern const char kExitWithoutCarrier[];

}  // namespace transfertest
