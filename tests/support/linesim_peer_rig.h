// A transfer against a far-end program on COM1's exec: line behind the line simulator,
// which counts the bytes each way and writes its report once the program has ended. On
// the real clock: the protocols' time-outs must not run ahead of a peer that is still
// starting up.
#pragma once
#include <filesystem>
#include <string>

#include "support/serial_line_rig.h"
#include "support/transfer_data.h"

namespace transfertest {

class LinesimPeerRig : public serialtest::SerialLineRig {
 protected:
  void SetUp() override;
  // COM1 at 115200 bit/s on `command` run in `dir` behind `linesim <lineOptions>`.
  void startPeer(const std::filesystem::path& dir, const std::string& command,
                 const std::string& lineOptions = "--rate 0");
  // COM1 at 115200 bit/s on a far end made elsewhere (its simulator reports to reportPath()).
  void startLine(const std::string& farEnd);
  // Once the last byte has left the UART, the report (waited for up to 15 seconds).
  std::string waitForReport();
  std::string reportPath() const { return (dir_ / "report.txt").string(); }
};

}  // namespace transfertest
