// Whole headless runs of vortel for transfer tests: a short program directory holding a
// valid configuration (115200 bit/s, no tunes, no guessed names), a directory for the
// peer program, and COM1 wired to that peer through the line simulator.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/config_record.h"

namespace transfertest {

// n seeded random bytes (all byte values).
std::string randomBytes(size_t n, unsigned seed);

class TransferRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Changes to the configuration before the home is written (call before run()).
  virtual void configure(ConfigRecord&) {}
  // vortel in the home directory with `peer` run in peerDir() behind
  // `linesim <lineOptions> --`; or with `comSpec` as COM1 when peer is empty.
  int run(const std::string& keys, const std::string& peer, int timeout = 60,
          const std::string& lineOptions = "--rate 115200 --latency-ms 5 --seed 3");
  int runOn(const std::string& keys, const std::string& comSpec, int timeout = 60);
  std::string dump(const std::string& name) const;
  std::string diagnostics() const;
  std::string peerDir() const { return root_ + "/peer"; }
  std::string root_, home_;
};

// Alt-X and "Yes" on a line without carrier questions left.
extern const char kExitWithoutCarrier[];

}  // namespace transfertest
