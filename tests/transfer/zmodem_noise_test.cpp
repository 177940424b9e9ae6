// Zmodem through a noisy simulated line (linesim, 115200 bit/s, 20 ms, one bit in 10^4
// flipped) against lrzsz both ways: every transfer ends intact or failed with a status,
// never with wrong content reported as success. The long runs (20 each way at 1e-5 and
// 1e-4) are bench_zmodem_line noise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/config_record.h"
#include "support/zmodem_peer_rig.h"

namespace {

namespace fs = std::filesystem;
using zmodemtest::randomBytes;
using zmodemtest::readHost;

class ZmodemNoiseTest : public zmodemtest::ZmodemPeerTest {
 protected:
  void SetUp() override {
    ZmodemPeerTest::SetUp();
    if (!zmodemtest::lrzszInstalled()) GTEST_SKIP() << "lrzsz not installed";
  }
  std::string noisy(int seed, const std::string& command) {
    return std::string("'") + VORTEL_BIN_DIR + "/linesim' --rate 115200 --latency-ms 20 --ber 1e-4 --seed " +
           std::to_string(seed) + " --report /dev/null -- " + command;
  }
};

TEST_F(ZmodemNoiseTest, NoisyTransfersEndIntactOrFailed) {
  int intact = 0;
  for (int seed = 1; seed <= 2; ++seed) {
    for (bool receiving : {true, false}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (receiving ? " receive" : " send"));
      const std::string name = "n" + std::to_string(seed) + (receiving ? "r" : "s") + ".bin";
      const std::string data = randomBytes(12 * 1024, uint32_t(seed * 2 + receiving));
      std::string got;
      int ok;
      if (receiving) {
        std::ofstream(fs::path(peerDir()) / name, std::ios::binary) << data;
        connect(noisy(seed, "sz -q " + name));
        ok = receive();
        got = readHost(inDir() + "/" + name);
      } else {
        std::ofstream(fs::path(outDir()) / name, std::ios::binary) << data;
        connect(noisy(seed, "rz -q -y"));
        ok = send("T:\\OUT\\" + name);
        waitPeerExit();
        got = readHost(peerDir() + "/" + name);
      }
      if (ok == 1) {
        EXPECT_TRUE(got == data) << "success reported with wrong content";
        ++intact;
      } else {
        EXPECT_FALSE(lastStatus().empty());
      }
    }
  }
  // At this error rate (about one damaged subpacket in ten) the protocol recovers.
  EXPECT_GE(intact, 3);
}

}  // namespace
