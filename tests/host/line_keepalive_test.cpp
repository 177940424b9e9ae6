// Calls over TCP keep themselves alive: a dialled call and an answered one on the
// virtual modem, and the tcp: cable, each with keepalive on its socket so that a far
// end that vanishes without closing ends the call within a few minutes.
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/lines/lines.h"
#include "support/lines_loopback.h"

using namespace linetest;

namespace {

uint16_t portOf(const sockaddr_storage& a) {
  return ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(a).sin6_port
                                       : reinterpret_cast<const sockaddr_in&>(a).sin_port);
}

// The process's connected TCP socket whose local (or far) port is `port`, -1 when none.
int connectedSocketOn(uint16_t port, bool local, int except = -1) {
  DIR* dir = opendir("/proc/self/fd");
  int found = -1;
  while (dirent* e = dir ? readdir(dir) : nullptr) {
    int fd = std::atoi(e->d_name);
    if (fd == except || fd == dirfd(dir)) continue;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int rc = local ? getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length)
                   : getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length);
    int listening = 0;
    socklen_t size = sizeof listening;
    getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size);
    if (rc == 0 && !listening && portOf(address) == port && found < 0) found = fd;
  }
  if (dir) closedir(dir);
  return found;
}

int option(int fd, int level, int name) {
  int value = -1;
  socklen_t size = sizeof value;
  getsockopt(fd, level, name, &value, &size);
  return value;
}

void expectKeptAlive(int fd) {
  ASSERT_GE(fd, 0) << "no call socket";
  EXPECT_EQ(option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
  int idle = option(fd, IPPROTO_TCP, TCP_KEEPIDLE), interval = option(fd, IPPROTO_TCP, TCP_KEEPINTVL),
      probes = option(fd, IPPROTO_TCP, TCP_KEEPCNT), unacknowledged = option(fd, IPPROTO_TCP, TCP_USER_TIMEOUT);
  // A silent vanished peer is found by the probes, one that leaves data unacknowledged
  // by the user time-out: both within three minutes.
  EXPECT_GT(idle, 0);
  EXPECT_LE(idle + interval * probes, 180) << idle << " + " << interval << " x " << probes;
  EXPECT_GT(unacknowledged, 0);
  EXPECT_LE(unacknowledged, 180000);
}

void waitForCarrier(pc::Line& line, LineDriver& driver) {
  for (int i = 0; i < 2000 && !(line.modemStatus() & pc::kDcd); ++i) driver.step(1000);
  EXPECT_TRUE(line.modemStatus() & pc::kDcd);
}

TEST(CallKeepalive, EveryKindOfTcpCallHasIt) {
  std::string error;
  {
    SCOPED_TRACE("modem dials");
    TcpListener server;
    auto line = host::makeLine("modem", error);
    ASSERT_TRUE(line) << error;
    line->setModemControl(true, true);
    LineDriver driver(*line);
    ASSERT_TRUE(driver.send("ATDTraw:127.0.0.1:" + std::to_string(server.port()) + "\r"));
    int peer = server.accept();
    ASSERT_GE(peer, 0);
    waitForCarrier(*line, driver);
    expectKeptAlive(connectedSocketOn(server.port(), false, peer));
    close(peer);
  }
  {
    SCOPED_TRACE("modem answers");
    uint16_t port = unusedPort();
    auto line = host::makeLine("modem:listen=" + std::to_string(port), error);
    ASSERT_TRUE(line) << error;
    line->setModemControl(true, true);
    LineDriver driver(*line);
    int caller = connectTo(port);
    ASSERT_GE(caller, 0);
    ASSERT_TRUE(driver.waitFor("RING"));
    ASSERT_TRUE(driver.send("ATA\r"));
    waitForCarrier(*line, driver);
    expectKeptAlive(connectedSocketOn(port, true, caller));
    close(caller);
  }
  {
    SCOPED_TRACE("tcp: cable");
    TcpListener server;
    auto line = host::makeLine("tcp:127.0.0.1:" + std::to_string(server.port()), error);
    ASSERT_TRUE(line) << error;
    LineDriver driver(*line);
    int peer = server.accept();
    ASSERT_GE(peer, 0);
    waitForCarrier(*line, driver);
    expectKeptAlive(connectedSocketOn(server.port(), false, peer));
    close(peer);
  }
}

}  // namespace
