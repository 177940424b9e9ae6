// pty lines: the slave named by describe() is the far end, raw in both directions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/lines/lines.h"
#include "support/lines_loopback.h"

using namespace linetest;

TEST(PtyLine, SlaveIsAByteExactFarEnd) {
  std::string error;
  auto line = host::makeLine("pty", error);
  ASSERT_TRUE(line) << error;
  line->setModemControl(true, true);
  std::string name = line->describe();
  ASSERT_EQ(name.rfind("/dev/pts/", 0), 0u) << name;
  EXPECT_TRUE(line->modemStatus() & pc::kDcd);

  int slave = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(slave, 0);
  LineDriver driver(*line);
  std::string all = allByteValues();
  ASSERT_TRUE(writeAll(slave, all));
  ASSERT_TRUE(driver.waitForBytes(256));
  EXPECT_EQ(driver.take(), all);
  ASSERT_TRUE(driver.send(all));
  EXPECT_EQ(readBytes(slave, 256, driver), all);

  // The far-end program closing the slave does not end the line.
  close(slave);
  driver.run(20);
  slave = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(slave, 0);
  ASSERT_TRUE(writeAll(slave, "again"));
  EXPECT_TRUE(driver.waitFor("again"));
  close(slave);
}
