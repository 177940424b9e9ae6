/*
 * Drives a pc::Line from the test's own thread and gives it loopback TCP peers to talk to. Nothing
 * here runs in the background: the line is serviced only inside LineDriver::step and send, so the
 * helpers that wait on the peer's descriptor for the line's doing take the driver and step it
 * between reads. Line time is the monotonic clock plus the skew, while the time limits run on the
 * bare clock, so skipping ahead uses up no limit.
 */
#include "support/lines_loopback.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "host/poller.h"

namespace linetest {

namespace {
uint64_t realMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}
}  // namespace

uint64_t LineDriver::now() const { return realMicros() + skewUs_; }

void LineDriver::step(uint64_t waitUs) {
  line_.service(now());
  for (int b; (b = line_.receive()) >= 0;) received_.push_back(static_cast<char>(b));
  uint64_t next = line_.nextEventUs(), t = now();
  // An event already due means no wait at all. Otherwise the shorter time wins: with waitUs 500
  // and an event 120 us away, the wait is at most 120 us.
  if (next > t) host::waitDescriptorsUs(std::min(waitUs, next - t));
}

bool LineDriver::send(const std::string& bytes, int timeoutMs) {
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  for (char c : bytes) {
    line_.service(now());
    while (!line_.transmit(static_cast<uint8_t>(c))) {
      // The limit covers the whole string but is looked at only after a refusal. Bytes that arrive
      // during these rounds collect in received_.
      if (realMicros() > end) return false;
      step(200);
    }
  }
  step(0);
  return true;
}

bool LineDriver::waitFor(const std::string& needle, int timeoutMs) {
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  size_t at;
  while ((at = received_.find(needle)) == std::string::npos) {
    if (realMicros() > end) return false;
    step();
  }
  // Text behind the needle stays for the next wait: finding "OK" in "xxOK12" leaves "12".
  received_.erase(0, at + needle.size());
  return true;
}

bool LineDriver::waitForBytes(size_t n, int timeoutMs) {
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  while (received_.size() < n) {
    if (realMicros() > end) return false;
    step();
  }
  return true;
}

void LineDriver::run(int ms) {
  uint64_t end = realMicros() + uint64_t(ms) * 1000;
  while (realMicros() < end) step();
}

std::string LineDriver::take() {
  std::string out;
  out.swap(received_);
  return out;
}

TcpListener::TcpListener(int backlog) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback(0);
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd_, backlog);
  socklen_t len = sizeof a;
  // Port 0 let the kernel choose, so the real port has to be read back from the socket.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

TcpListener::~TcpListener() { close(fd_); }

int TcpListener::accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

uint16_t unusedPort() {
  TcpListener probe;
  return probe.port();
}

int connectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a = loopback(port);
  // EINPROGRESS counts as success: the handshake is still running, and a refusal shows only when
  // the descriptor is used later.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const std::string& bytes, int timeoutMs) {
  size_t done = 0;
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != ENOTSOCK) return false;
    // A descriptor that is no socket, such as a pipe or pseudo-terminal, refuses send() with
    // ENOTSOCK and gets a plain write() instead.
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += size_t(n);
    if (realMicros() > end) return false;
    if (n <= 0) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
  return true;
}

std::string readAvailable(int fd) {
  std::string out;
  char buf[4096];
  // Needs a non-blocking descriptor, or the last read would hang. End of file, an error and
  // "nothing yet" all end the loop alike.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

std::string readBytes(int fd, size_t n, LineDriver& driver, int timeoutMs) {
  std::string out;
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  while (out.size() < n && realMicros() < end) {
    // Takes whatever is there, so the result can be longer than n; after a time-out it is shorter.
    out += readAvailable(fd);
    driver.step();
  }
  return out;
}

bool waitClosed(int fd, LineDriver& driver, int timeoutMs) {
  uint64_t end = realMicros() + uint64_t(timeoutMs) * 1000;
  char buf[256];
  while (realMicros() < end) {
    ssize_t n = read(fd, buf, sizeof buf);
    // Data still arriving is thrown away; a reset connection counts as closed too.
    if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
    driver.step();
  }
  return false;
}

std::string allByteValues() {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  return all;
}

}  // namespace linetest
