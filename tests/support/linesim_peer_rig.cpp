/*
 * Runs a transfer's far end as a shell command on the serial line, on the real clock, and fetches
 * the simulator's report afterwards.
 */
#include "support/linesim_peer_rig.h"

#include "pc/backend/clock.h"
#include "serial/uart_driver.h"
#include "support/text_files.h"
#include "transfer/transfer_values.h"

namespace transfertest {

void LinesimPeerRig::SetUp() {
  SerialLineRig::SetUp();
  // Follows the base set-up so that the real clock is the one left in force.
  pc::useRealClock();
}

void LinesimPeerRig::startPeer(const std::filesystem::path& dir, const std::string& command,
                               const std::string& lineOptions) {
  startLine("exec:cd '" + dir.string() + "' && exec " VORTEL_BIN_DIR "/linesim " + lineOptions + " --report '" +
            reportPath() + "' -- " + command);
}

void LinesimPeerRig::startLine(const std::string& farEnd) {
  start(farEnd);
  setCurrentLineSpeed(115200);
}

std::string LinesimPeerRig::waitForReport() {
  waitTransmitterIdle();
  // The newline marks a finished report. After 1500 rounds of 10 ms the text is returned as it
  // stands, possibly empty.
  for (int i = 0; i < 1500 && textfiles::readFile(reportPath()).find('\n') == std::string::npos; ++i)
    pc::delayMs(10);
  return textfiles::readFile(reportPath());
}

}  // namespace transfertest
