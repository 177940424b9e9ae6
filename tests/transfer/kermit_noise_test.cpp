// Kermit on a noisy line: 20 transfers each way between vortel and gkermit through the
// line simulator with one bit in 100,000 flipped. Each ends intact or failed, never
// with a wrong file reported as received.
#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/config_record.h"
#include "pc/backend/clock.h"
#include "support/serial_line_rig.h"
#include "support/text_files.h"
#include "support/transfer_run.h"
#include "transfer/dispatcher.h"
#include "transfer/kermit.h"
#include "transfer/transfer_values.h"

namespace {

namespace fs = std::filesystem;

using textfiles::readFile;

constexpr int kRuns = 20;
constexpr size_t kBytes = 3000;

class KermitNoise : public serialtest::SerialLineRig {
 protected:
  void SetUp() override {
    SerialLineRig::SetUp();
    pc::useRealClock();
    setConfigDefaults(config_, "");
  }
  // The far end: the line simulator with noise, then gkermit in `dir`.
  std::string farEnd(const fs::path& dir, int seed, const std::string& gkermit) {
    return "exec:cd '" + dir.string() + "' && " VORTEL_BIN_DIR "/linesim --rate 0 --ber 1e-5 --seed " +
           std::to_string(seed) + " --report /dev/null -- " + gkermit;
  }
  ConfigRecord config_{};
};

TEST_F(KermitNoise, EveryTransferIsIntactOrFailed) {
  for (bool receiving : {false, true}) {
    SCOPED_TRACE(receiving ? "receiving" : "sending");
    int intact = 0, failed = 0;
    for (int run = 0; run < kRuns; ++run) {
      std::string tag = std::to_string(receiving) + "-" + std::to_string(run);
      fs::path out = dir_ / ("out" + tag), in = dir_ / ("in" + tag);
      fs::create_directories(out);
      fs::create_directories(in);
      const std::string data = transfertest::randomBytes(kBytes, static_cast<unsigned>(run + 100 * receiving));
      std::ofstream(out / "data.bin", std::ios::binary).write(data.data(), std::streamsize(data.size()));
      int seed = run + 1 + 100 * receiving;
      start(receiving ? farEnd(out, seed, "gkermit -q -i -s data.bin") : farEnd(in, seed, "gkermit -q -i -r"));
      resetTransferValues();
      KermitSettings s = kermitSettingsOf(config_);
      char path[256];
      std::snprintf(path, sizeof path, "%s", receiving ? (in.string() + "/").c_str() : (out / "data.bin").c_str());
      int result = receiving ? kermitReceive(s, path) : kermitSend(s, path);
      stop();  // the far end has ended: its file is complete
      fs::path got;
      for (const auto& e : fs::directory_iterator(in)) got = e.path();
      if (result == 0) {
        ASSERT_FALSE(got.empty()) << "run " << run;
        EXPECT_EQ(readFile(got), data) << "run " << run << " reported success";
        ++intact;
      } else {
        ++failed;
      }
    }
    std::printf("%s: %d intact, %d failed\n", receiving ? "receiving" : "sending", intact, failed);
    EXPECT_GT(intact, kRuns / 2);
  }
}

}  // namespace
