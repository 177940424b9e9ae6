// tty lines on a pseudo-terminal pair: the line opens the slave as its DEVICE, and the
// test looks at the device's settings and data from the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "host/lines/tty.h"
#include "host/lines/uucp_lock.h"
#include "host/lines/lines.h"
#include "support/lines_loopback.h"
#include "support/temp_dir.h"

using namespace linetest;

namespace {

struct PtyPair {
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
  }
  ~PtyPair() { close(master); }
  int master;
  std::string slave;
};

struct LockDir {
  testsupport::TempDir dir{"vortel-locks"};
  std::string path = dir.path();
  std::string file(const std::string& device) const {
    return path + "/" + host::UucpLock::lockName(device);
  }
};

std::unique_ptr<pc::Line> ttyLine(const std::string& device, const LockDir& locks,
                                  std::string& error) {
  host::LineSettings settings;
  settings.lockDirectory = locks.path;
  return host::makeLine("tty:" + device, error, settings);
}

}  // namespace

TEST(TtyLine, SpeedAndFormatReachTheDevice) {
  PtyPair pty;
  LockDir locks;
  std::string error;
  auto line = ttyLine(pty.slave, locks, error);
  ASSERT_TRUE(line) << error;
  struct Case {
    uint32_t bps;
    int data;
    char parity;
    int stop;
    speed_t speed;
    tcflag_t cflags;  // CSIZE, PARENB, PARODD, CMSPAR, CSTOPB
  } cases[] = {
      {115200, 8, 'N', 1, B115200, CS8},
      {9600, 7, 'E', 1, B9600, CS7 | PARENB},
      {2400, 7, 'O', 2, B2400, CS7 | PARENB | PARODD | CSTOPB},
      {300, 5, 'M', 1, B300, CS5 | PARENB | PARODD | CMSPAR},
      {57600, 6, 'S', 2, B57600, CS6 | PARENB | CMSPAR | CSTOPB},
      {23040, 8, 'N', 1, B19200, CS8},  // a divisor's odd rate: the nearest standard one
  };
  // The pty driver forces CS8 and clears PARENB whatever is set, so on this device only
  // the speed, the parity kind and the stop bits can be seen; the full flags are
  // checked where they are computed.
  const tcflag_t visible = PARODD | CMSPAR | CSTOPB;
  for (const Case& c : cases) {
    line->setFormat(c.bps, c.data, c.parity, c.stop);
    termios t{};
    ASSERT_EQ(tcgetattr(pty.master, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.bps;
    EXPECT_EQ(t.c_cflag & visible, c.cflags & visible) << c.bps;
    EXPECT_EQ(host::ttyFormatFlags(c.data, c.parity, c.stop), c.cflags) << c.bps;
    EXPECT_FALSE(t.c_cflag & HUPCL);  // DTR stays as the program left it
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  }
}

TEST(TtyLine, BytesPassBothWaysAndSignalsAreHarmlessOnAPty) {
  PtyPair pty;
  LockDir locks;
  std::string error;
  auto line = ttyLine(pty.slave, locks, error);
  ASSERT_TRUE(line) << error;
  LineDriver driver(*line);
  // A pty has no modem lines: raising and dropping them and sending a break must
  // leave the line working; the status then reads as all on.
  line->setModemControl(false, false);
  line->setBreak(true);
  line->setBreak(false);
  line->setModemControl(true, true);
  driver.step();
  EXPECT_EQ(line->modemStatus() & (pc::kCts | pc::kDsr | pc::kDcd),
            pc::kCts | pc::kDsr | pc::kDcd);

  std::string all = allByteValues();
  ASSERT_TRUE(writeAll(pty.master, all));
  ASSERT_TRUE(driver.waitForBytes(256));
  EXPECT_EQ(driver.take(), all);
  ASSERT_TRUE(driver.send(all));
  EXPECT_EQ(readBytes(pty.master, 256, driver), all);

  line->setModemControl(true, false);  // RTS low: the device is not read
  writeAll(pty.master, "later");
  driver.run(50);
  EXPECT_EQ(driver.received(), "");
  line->setModemControl(true, true);
  EXPECT_TRUE(driver.waitFor("later"));
}

TEST(TtyLine, UucpLockKeepsOthersOutAndStaleLocksAreRemoved) {
  PtyPair pty;
  LockDir locks;
  std::string lockFile = locks.file(pty.slave);
  std::string error;
  {
    auto line = ttyLine(pty.slave, locks, error);
    ASSERT_TRUE(line) << error;
    std::ifstream in(lockFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char expected[16];
    std::snprintf(expected, sizeof expected, "%10d\n", int(getpid()));
    EXPECT_EQ(text, expected);

    auto second = ttyLine(pty.slave, locks, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("locked by process " + std::to_string(getpid())), std::string::npos)
        << error;
  }
  EXPECT_NE(access(lockFile.c_str(), F_OK), 0);  // released with the line

  // A lock left by a process that is gone.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  std::ofstream(lockFile) << "      " << dead << "\n";
  auto line = ttyLine(pty.slave, locks, error);
  EXPECT_TRUE(line) << error;

  error.clear();
  EXPECT_FALSE(ttyLine("/dev/vortel-no-such-tty", locks, error));
  EXPECT_NE(error.find("/dev/vortel-no-such-tty"), std::string::npos) << error;
  EXPECT_EQ(host::UucpLock::lockName("/dev/ttyS0"), "LCK..ttyS0");
  EXPECT_EQ(host::UucpLock::lockName("/dev/pts/3"), "LCK..pts_3");
}
