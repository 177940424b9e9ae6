#include "support/transfer_run.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "support/companions_run.h"
#include "support/dos_temp_drive.h"
#include "support/harness_home.h"

namespace transfertest {

const char kExitWithoutCarrier[] = "{Alt-X}{until Exit from Vortel?}y";

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

void TransferRun::SetUp() {
  // The program directory must fit the configuration's 28-character path rule.
  char name[] = "/tmp/vx-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  root_ = name;
  home_ = root_ + "/h";
  std::filesystem::create_directories(peerDir());
}

void TransferRun::TearDown() { dostest::removeTree(root_); }

int TransferRun::runOn(const std::string& keys, const std::string& comSpec, int timeout) {
  ConfigRecord config = harness::defaultConfigFor(home_);
  config.defaultPhoneEntry.baudIndex = 8;  // 115200 bit/s
  config.noiseAfterTransfers = 0;
  config.guessFileNames = 0;
  configure(config);
  harness::prepareHome(home_, config);
  std::string options = "--home '" + home_ + "' --screen final.txt --timeout " + std::to_string(timeout) +
                        " --com1 \"" + comSpec + "\"";
  return harness::runHeadless(home_, keys, options);
}

int TransferRun::run(const std::string& keys, const std::string& peer, int timeout,
                     const std::string& lineOptions) {
  return runOn(keys,
               "exec:cd '" + peerDir() + "' && " VORTEL_BIN_DIR "/linesim " + lineOptions +
                   " --report linesim.txt -- " + peer,
               timeout);
}

std::string TransferRun::dump(const std::string& name) const {
  return companions::readFile(home_ + "/" + name);
}

std::string TransferRun::diagnostics() const { return dump("stderr.txt") + dump("final.txt"); }

}  // namespace transfertest
