// The UART driver against child processes on exec: lines.
#include <gtest/gtest.h>

#include "serial/uart_driver.h"
#include "support/serial_line_rig.h"

namespace {

using ExecLine = serialtest::SerialLineRig;

TEST_F(ExecLine, StreamEchoedByCat) {
  start("exec:cat");
  const std::string data = serialtest::allByteValues(serialtest::kStreamBytes);
  std::string back = sendAndCollect(data, data.size());
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
}

TEST_F(ExecLine, FastSenderHeldOffWhileNobodyReads) {
  // RTS/CTS holds the child back while the program does not read; afterwards every
  // byte arrives, in order, and carrier drops once the child has ended.
  const std::string data = serialtest::allByteValues(serialtest::kStreamBytes);
  std::string path = writeFile("stream.bin", data);
  start("exec:cat '" + path + "'");
  std::string got = readWithPauses(data.size(), [] {
    EXPECT_GT(receiveCount(), 1536);
    EXPECT_NE(flowFlags() & kRtsHold, 0);
  });
  ASSERT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
  EXPECT_EQ(readByteWatched(30), -2);
}

}  // namespace
