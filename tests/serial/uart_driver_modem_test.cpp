// The UART driver through a call on the virtual modem to a loopback TCP echo server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "pc/io.h"
#include "serial/uart_driver.h"
#include "support/serial_line_rig.h"

namespace {

// Echoes everything on the first connection; gives up after a few idle seconds.
class EchoServer {
 public:
  EchoServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The address was left with port 0, so the kernel picks a free one and getsockname reads it
    // back. If a step fails, port_ stays 0 and no thread starts.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listenFd_, 1) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~EchoServer() {
    // The join comes before the close because serve() still uses listenFd_. If no call ever comes,
    // it takes up to five seconds, until the poll in serve() times out.
    if (thread_.joinable()) thread_.join();
    close(listenFd_);
  }
  int port() const { return port_; }

 private:
  static bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A hangup or error also counts as readable, so the accept or read that follows gets to see
    // it.
    return poll(&p, 1, 5000) > 0;
  }
  void serve() {
    if (!readable(listenFd_)) return;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) return;
    char buf[4096];
    ssize_t n;
    // A write may take only part of the buffer: after 1000 of 4096 bytes, the next starts at
    // offset 1000 with 3096 left.
    while (readable(fd) && (n = read(fd, buf, sizeof buf)) > 0)
      for (ssize_t off = 0, w; off < n; off += w)
        if ((w = write(fd, buf + off, size_t(n - off))) <= 0) break;
    close(fd);
  }
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

using ModemLine = serialtest::SerialLineRig;

TEST_F(ModemLine, StreamThroughACall) {
  EchoServer server;
  ASSERT_NE(server.port(), 0);
  start("modem");
  sendString("ATE0\r");
  ASSERT_TRUE(waitForText("OK"));
  std::string dial = "ATDTraw:127.0.0.1:" + std::to_string(server.port()) + "\r";
  sendString(dial.c_str());
  std::string reply;
  ASSERT_TRUE(waitForText("CONNECT", &reply)) << reply;
  // The rest of the CONNECT line must be read off here, or it would be counted as echoed data.
  ASSERT_TRUE(waitForText("\n"));
  const std::string data = serialtest::allByteValues(serialtest::kStreamBytes);
  std::string back = sendAndCollect(data, data.size());
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
  pc::outPort(0x3FC, pc::inPort(0x3FC) & ~0x01);  // DTR down hangs up (&D2)
  EXPECT_TRUE(waitForText("NO CARRIER"));
}

}  // namespace
