// The UART driver against real far ends: child processes on exec: lines and a loopback
// TCP server called through the virtual modem. The wire runs on the virtual clock, so a
// MiB at 115200 bit/s takes as long as the host needs to move it, not 91 seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "host/lines.h"
#include "pc/clock.h"
#include "pc/device.h"
#include "pc/interrupts.h"
#include "pc/io.h"
#include "pc/machine.h"
#include "serial/uart_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRealLimit = std::chrono::seconds(45);

std::string allByteValues(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i + i / 256 * 37) & 0xFF);
  return s;
}

class LineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::resetInterrupts();
    pc::useVirtualClock(pc::DateTime{2024, 3, 1, 12, 0, 0, 0, 5});
    dir_ = std::filesystem::temp_directory_path() /
           ("vortel_serial_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    shutdownPort();
    ctsRtsEnabled = dsrDtrEnabled = xonXoffEnabled = 0;
    pc::installComPort(0, nullptr);
    line_.reset();
    pc::useRealClock();
    std::filesystem::remove_all(dir_);
  }
  // COM1 wired to the line `spec`, open at 115200 8N1 with DTR and RTS up.
  void start(const std::string& spec) {
    std::string error;
    line_ = host::makeLine(spec, error);
    ASSERT_TRUE(line_) << error;
    pc::installComPort(0, line_.get());
    PortSettings s{0, 8, 8, 0, 1};
    ASSERT_EQ(openPort(s), 0);
    setPortParameters(s);
    pc::outPort(0x3FC, pc::inPort(0x3FC) | 0x03);
  }
  std::string writeFile(const std::string& name, const std::string& data) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    return p.string();
  }
  // Receives until `text` has been seen (or the real-time limit).
  bool waitForText(const std::string& text, std::string* seen = nullptr) {
    std::string got;
    auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      int c = readByte();
      if (c < 0) {
        pc::idleWait();
        continue;
      }
      got += static_cast<char>(c);
      if (got.find(text) != std::string::npos) break;
    }
    if (seen) *seen = got;
    return got.find(text) != std::string::npos;
  }
  // Sends `data` byte by byte as a program does and collects what comes back.
  std::string sendAndCollect(const std::string& data, size_t expect) {
    std::string got;
    size_t sent = 0;
    auto end = Clock::now() + kRealLimit;
    while ((sent < data.size() || got.size() < expect) && Clock::now() < end) {
      bool moved = false;
      if (sent < data.size() && transmitCount() < 64) {
        sendByte(static_cast<uint8_t>(data[sent++]));
        moved = true;
      } else if (transmitCount() > 0) {
        pumpTransmit();
      }
      for (int c; (c = readByte()) >= 0; moved = true) got += static_cast<char>(c);
      if (!moved) pc::idleWait();
    }
    return got;
  }
  std::unique_ptr<pc::Line> line_;
  std::filesystem::path dir_;
};

TEST_F(LineFixture, MebibyteEchoedByCat) {
  start("exec:cat");
  const std::string data = allByteValues(1 << 20);
  std::string back = sendAndCollect(data, data.size());
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
}

TEST_F(LineFixture, FastSenderHeldOffWhileNobodyReads) {
  // RTS/CTS holds the child back while the program does not read; afterwards every
  // byte arrives, in order, and carrier drops once the child has ended.
  const std::string data = allByteValues(1 << 20);
  std::string path = writeFile("stream.bin", data);
  ctsRtsEnabled = 1;
  start("exec:cat '" + path + "'");
  std::string got;
  auto end = Clock::now() + kRealLimit;
  bool paused[3] = {false, false, false};
  while (got.size() < data.size() && Clock::now() < end) {
    for (int i = 0; i < 3; ++i) {
      if (!paused[i] && got.size() >= data.size() / 4 * (i + 1)) {
        paused[i] = true;
        // Stop reading for two seconds of wire time and a second of real time.
        auto realEnd = Clock::now() + std::chrono::milliseconds(i == 0 ? 1000 : 100);
        uint64_t wireEnd = pc::monotonicMicros() + 2'000'000;
        while (pc::monotonicMicros() < wireEnd || Clock::now() < realEnd) pc::idleWait();
        EXPECT_GT(receiveCount(), 1536);
        EXPECT_NE(flowFlags() & kRtsHold, 0);
      }
    }
    int c = readByte();
    if (c < 0) pc::idleWait();
    else got += static_cast<char>(c);
  }
  ASSERT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
  EXPECT_EQ(readByteWatched(30), -2);
}

// A loopback server that echoes everything on one connection.
class EchoServer {
 public:
  EchoServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listenFd_, 1);
    socklen_t len = sizeof a;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) return;
      char buf[4096];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        for (ssize_t off = 0; off < n;) {
          ssize_t w = write(fd, buf + off, size_t(n - off));
          if (w <= 0) break;
          off += w;
        }
      close(fd);
    });
  }
  ~EchoServer() {
    shutdown(listenFd_, SHUT_RDWR);
    close(listenFd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(LineFixture, MebibyteThroughAModemCall) {
  EchoServer server;
  start("modem");
  sendString("ATE0\r");
  ASSERT_TRUE(waitForText("OK"));
  std::string dial = "ATDTraw:127.0.0.1:" + std::to_string(server.port()) + "\r";
  sendString(dial.c_str());
  std::string reply;
  ASSERT_TRUE(waitForText("CONNECT", &reply)) << reply;
  ASSERT_TRUE(waitForText("\n"));
  const std::string data = allByteValues(1 << 20);
  std::string back = sendAndCollect(data, data.size());
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
  pc::outPort(0x3FC, pc::inPort(0x3FC) & ~0x01);  // DTR down hangs up (&D2)
  EXPECT_TRUE(waitForText("NO CARRIER"));
}

}  // namespace
