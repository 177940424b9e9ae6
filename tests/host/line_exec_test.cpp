// exec: lines against real child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "host/lines/lines.h"
#include "support/lines_loopback.h"
#include "support/temp_dir.h"

using namespace linetest;

namespace {
// Raises both DTR and RTS, because a line with RTS low holds back what the child writes.
std::unique_ptr<pc::Line> execLine(const std::string& command) {
  std::string error;
  auto line = host::makeLine("exec:" + command, error);
  EXPECT_TRUE(line) << error;
  if (line) line->setModemControl(true, true);
  return line;
}
bool dcd(pc::Line& line) { return line.modemStatus() & pc::kDcd; }
}  // namespace

TEST(ExecLine, CatReturnsEveryByteValueInOrder) {
  auto line = execLine("cat");
  LineDriver driver(*line);
  EXPECT_TRUE(dcd(*line));
  std::string data;
  // The factor 7 is odd, so each run of 256 bytes holds every value once, and i / 256 shifts the
  // next run by one: run 0 starts 0, 7, 14 and run 1 starts 1, 8, 15. A lost, repeated or swapped
  // run therefore shows.
  for (int i = 0; i < 64 * 1024; ++i) data.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  // Send and receive together: the pipes hold only a few KB.
  size_t sent = 0;
  // A refused byte leaves sent where it is and is offered again next round. The round limit ends
  // the test if the echo stalls.
  for (int rounds = 0; rounds < 200000 && driver.received().size() < data.size(); ++rounds) {
    line->service(driver.now());
    while (sent < data.size() && line->transmit(static_cast<uint8_t>(data[sent]))) ++sent;
    driver.step(100);
  }
  EXPECT_EQ(driver.received(), data);
}

TEST(ExecLine, HoldsTheChildOffWhileRtsIsLow) {
  auto line = execLine("cat");
  LineDriver driver(*line);
  line->setModemControl(true, false);
  ASSERT_TRUE(driver.send("held back"));
  driver.run(100);
  EXPECT_EQ(driver.received(), "");
  line->setModemControl(true, true);
  EXPECT_TRUE(driver.waitFor("held back"));
}

TEST(ExecLine, CarrierDropsAfterTheLastOutputOfAnExitedChild) {
  auto line = execLine("printf 'last words'; exit 3");
  LineDriver driver(*line);
  std::string got;
  // Nothing steps the line between the carrier drop and the check of the text, so output delivered
  // after the drop would fail the test.
  for (int i = 0; i < 4000 && dcd(*line); ++i) driver.step(1000);
  EXPECT_FALSE(dcd(*line));
  EXPECT_EQ(driver.received(), "last words");
  EXPECT_TRUE(driver.send("nobody reads this"));  // lost, as on a dead line
}

TEST(ExecLine, DestroyingTheLineEndsTheChild) {
  testsupport::TempDir scratch("vortel-exec-pid");
  std::string path = scratch.file("pid");
  // The shell ignores SIGTERM, so it takes SIGKILL to end it.
  auto line = execLine("trap '' TERM; echo $$ > " + path + "; while :; do sleep 1; done");
  LineDriver driver(*line);
  pid_t pid = 0;
  for (int i = 0; i < 2000 && pid == 0; ++i) {
    driver.step(1000);
    std::ifstream(path) >> pid;
  }
  // A pid of 0 would make kill probe the test's own process group and succeed.
  ASSERT_GT(pid, 0);
  line.reset();
  // A zombie still accepts signal 0, so ESRCH means the child is both dead and reaped by the time
  // reset() returns.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}
