// Driving a pc::Line directly in tests, and small loopback TCP peers for it.
#pragma once
#include <cstdint>
#include <string>

#include "pc/backend/line.h"

namespace linetest {

// Serves a line on real time plus a skew that tests can jump ahead (timers such as
// guard times, rings and dial limits then pass at once), and collects what it sends.
class LineDriver {
 public:
  explicit LineDriver(pc::Line& line) : line_(line) {}
  uint64_t now() const;
  void skip(uint64_t micros) { skewUs_ += micros; }
  // One round: service, take every byte the line offers, wait up to waitUs on the poller.
  void step(uint64_t waitUs = 500);
  // Transmits every byte, stepping while the line cannot take one; false on time-out.
  bool send(const std::string& bytes, int timeoutMs = 5000);
  // Steps until the received text contains needle (true; the text up to and with it
  // is then taken away) or timeoutMs passes.
  bool waitFor(const std::string& needle, int timeoutMs = 5000);
  // Steps until at least n bytes are received.
  bool waitForBytes(size_t n, int timeoutMs = 5000);
  // Steps for ms milliseconds.
  void run(int ms);
  std::string& received() { return received_; }
  std::string take();  // what was received so far, cleared

 private:
  pc::Line& line_;
  uint64_t skewUs_ = 0;
  std::string received_;
};

// A listening socket on 127.0.0.1 at a port of the kernel's choice.
class TcpListener {
 public:
  explicit TcpListener(int backlog = 4);
  ~TcpListener();
  uint16_t port() const { return port_; }
  // The next connection (non-blocking descriptor), or -1 after timeoutMs.
  int accept(int timeoutMs = 2000);

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (found by binding and closing).
uint16_t unusedPort();
// Opens a client connection to 127.0.0.1:port (non-blocking), -1 on failure.
int connectTo(uint16_t port);

// Non-blocking descriptor helpers for the test's own end.
bool writeAll(int fd, const std::string& bytes, int timeoutMs = 2000);
std::string readAvailable(int fd);
// Reads until n bytes or timeoutMs; the far end's line must be stepped meanwhile, so
// the driver is stepped between reads.
std::string readBytes(int fd, size_t n, LineDriver& driver, int timeoutMs = 5000);
// True when the peer has closed (read returns 0) within timeoutMs.
bool waitClosed(int fd, LineDriver& driver, int timeoutMs = 5000);

std::string allByteValues();

}  // namespace linetest
