// Zmodem against real peers: COM1 wired to an exec: far end (lrzsz's sz or rz), the
// screen of the toolkit for the status window, drive T: on a scratch directory, the
// default configuration; runTransfer does the rest. The wire runs on the real clock at
// 115200 bit/s.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/serial_line_rig.h"
#include "support/transfer_data.h"

namespace zmodemtest {

// Seeded bytes of every value (no runs that would compress or escape unusually).
using transfertest::randomBytes;
std::string sha256(const std::string& data);
std::string readHost(const std::string& path);
bool lrzszInstalled();

class ZmodemPeerTest : public serialtest::SerialLineRig {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens COM1 on `farEnd` (exec:... runs in the scratch directory's "peer" folder).
  void connect(const std::string& command);
  void disconnect();
  // Until the far end's program has exited (its carrier drops).
  void waitPeerExit();
  // runTransfer for Zmodem: receive into T:\IN\ or send the DOS pattern.
  int receive();
  int send(const std::string& dosPattern);
  std::string peerDir() const { return (dir_ / "peer").string(); }
  std::string inDir() const { return (dir_ / "in").string(); }
  std::string outDir() const { return (dir_ / "out").string(); }
  // The status message the transfer window showed last.
  std::string lastStatus() const;
};

}  // namespace zmodemtest
