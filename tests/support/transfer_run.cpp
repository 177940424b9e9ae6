/*
 * Each run writes a fresh configuration into the home directory, then starts the program there
 * with a key script and a COM1 command. run() wraps the peer in linesim and passes it on to
 * runOn(), and dump() reads back what the run left in the home.
 */
#include "support/transfer_run.h"

#include <filesystem>

#include "support/companions_run.h"
#include "support/harness_home.h"

namespace transfertest {

const char kExitWithoutCarrier[] = "{Alt-X}{until Exit from Vortel?}y";

void TransferRun::SetUp() {
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(peerDir());
}

int TransferRun::runOn(const std::string& keys, const std::string& comSpec, int timeout) {
  ConfigRecord config = harness::defaultConfigFor(home_);
  config.defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s
  config.noiseAfterTransfers = 0;
  config.guessFileNames = 0;
  // Comes after the defaults, so a test can override them, and before prepareHome, which receives
  // the finished record.
  configure(config);
  harness::prepareHome(home_, config);
  std::string options = "--home '" + home_ + "' --screen final.txt --timeout " + std::to_string(timeout) +
                        " --com1 \"" + comSpec + "\"";
  return harness::runHeadless(home_, keys, options);
}

int TransferRun::run(const std::string& keys, const std::string& peer, int timeout,
                     const std::string& lineOptions) {
  // linesim itself starts after the cd, so linesim.txt lands in peerDir(), not in the home that
  // dump() reads.
  return runOn(keys, inPeerDir(VORTEL_BIN_DIR "/linesim " + lineOptions + " --report linesim.txt -- " + peer),
               timeout);
}

std::string TransferRun::inPeerDir(const std::string& command) const {
  return "exec:cd '" + peerDir() + "' && " + command;
}

std::string TransferRun::dump(const std::string& name) const {
  return companions::readFile(home_ + "/" + name);
}

std::string TransferRun::diagnostics() const { return dump("stderr.txt") + dump("final.txt"); }

}  // namespace transfertest
