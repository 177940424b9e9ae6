#include "host/lines/channel.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "host/poller.h"

namespace host {

namespace {
constexpr uint64_t kGatherUs = 1000;     // output waits this long to gather more bytes,
constexpr size_t kGatherBytes = 128;     // unless this much is queued
}  // namespace

bool setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void shrinkSocketBuffers(int fd) {
  int size = 4096;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

void shrinkPipe(int fd) { fcntl(fd, F_SETPIPE_SZ, 4096); }

Channel::~Channel() { close(); }

void Channel::open(int readFd, int writeFd) {
  close();
  readFd_ = readFd;
  writeFd_ = writeFd;
  setNonBlocking(readFd_);
  if (writeFd_ != readFd_) setNonBlocking(writeFd_);
  int type = 0;
  socklen_t len = sizeof type;
  isSocket_ = getsockopt(writeFd_, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
  ended_ = held_ = writeBlocked_ = false;
  endError_ = 0;
  rxPos_ = rxLen_ = txLen_ = 0;
  updateWatch();
}

void Channel::close() {
  if (readFd_ < 0) return;
  if (watchRead_ || watchWrite_) {
    unwatchDescriptor(readFd_);
    if (writeFd_ != readFd_) unwatchDescriptor(writeFd_);
  }
  watchRead_ = watchWrite_ = false;
  ::close(readFd_);
  if (writeFd_ != readFd_) ::close(writeFd_);
  readFd_ = writeFd_ = -1;
  rxPos_ = rxLen_ = txLen_ = 0;
}

void Channel::setHeld(bool held) {
  held_ = held;
  updateWatch();
}

int Channel::pop() {
  if (held_ || readFd_ < 0) return -1;
  if (rxPos_ == rxLen_ && !dry_) fill();
  if (rxPos_ == rxLen_) return -1;
  uint8_t byte = rxBuf_[rxPos_++];
  if (rxPos_ == rxLen_) {
    rxPos_ = rxLen_ = 0;
    updateWatch();
  }
  return byte;
}

bool Channel::push(const uint8_t* bytes, size_t n) {
  if (ended_ || readFd_ < 0) return true;  // nobody listens: the bytes are lost, as on a dead line
  if (n > room()) return false;
  if (txLen_ == 0) txSinceUs_ = nowUs_;
  std::memcpy(txBuf_ + txLen_, bytes, n);
  txLen_ += n;
  return true;
}

void Channel::flushNow() {
  if (readFd_ < 0 || txLen_ == 0) return;
  flush(nowUs_, true);
  updateWatch();
}

void Channel::service(uint64_t nowUs) {
  nowUs_ = nowUs;
  if (readFd_ < 0) return;
  flush(nowUs);
  dry_ = false;
  if (mayHaveInput()) fill();
  updateWatch();
}

// A wait since the last read that watched the descriptor and did not report it has
// already told us there is nothing: no read that would only find EAGAIN. A program that
// has not waited since (it is busy) reads to find out.
bool Channel::mayHaveInput() const {
  if (!watchRead_ || waitCount() == readWaits_) return true;
  return descriptorReadable(readFd_);
}

uint64_t Channel::nextEventUs() const {
  if (readFd_ < 0 || ended_ || txLen_ == 0 || writeBlocked_) return UINT64_MAX;
  return txSinceUs_ + kGatherUs;
}

void Channel::fill() {
  if (held_ || ended_ || rxPos_ < rxLen_) return;
  readWaits_ = waitCount();
  ssize_t n = ::read(readFd_, rxBuf_, sizeof rxBuf_);
  if (n > 0) {
    rxPos_ = 0;
    rxLen_ = static_cast<size_t>(n);
    // A read that did not fill the buffer emptied the descriptor: the next read waits
    // for the next service, which asks the poller first.
    dry_ = rxLen_ < sizeof rxBuf_;
  } else if (n == 0) {
    end(0);
  } else if (errno == EAGAIN || errno == EINTR) {
    dry_ = true;
  } else {
    end(errno);
  }
}

void Channel::flush(uint64_t nowUs, bool now) {
  if (txLen_ == 0 || ended_) return;
  if (!now && txLen_ < kGatherBytes && nowUs - txSinceUs_ < kGatherUs && !writeBlocked_) return;
  ssize_t n = isSocket_ ? ::send(writeFd_, txBuf_, txLen_, MSG_NOSIGNAL)
                        : ::write(writeFd_, txBuf_, txLen_);
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) {
      writeBlocked_ = true;
    } else {
      end(errno);
    }
    return;
  }
  size_t written = static_cast<size_t>(n);
  std::memmove(txBuf_, txBuf_ + written, txLen_ - written);
  txLen_ -= written;
  writeBlocked_ = txLen_ > 0;
  txSinceUs_ = nowUs;
}

void Channel::end(int error) {
  if (!ended_) endError_ = error;
  ended_ = true;
  txLen_ = 0;
}

void Channel::updateWatch() {
  if (readFd_ < 0) return;
  bool wantRead = !held_ && !ended_ && rxPos_ == rxLen_;
  bool wantWrite = !ended_ && txLen_ > 0 && writeBlocked_;
  if (wantRead == watchRead_ && wantWrite == watchWrite_) return;
  watchRead_ = wantRead;
  watchWrite_ = wantWrite;
  if (readFd_ == writeFd_) {
    if (wantRead || wantWrite) watchDescriptor(readFd_, wantRead, wantWrite);
    else unwatchDescriptor(readFd_);
    return;
  }
  if (wantRead) watchDescriptor(readFd_, true, false);
  else unwatchDescriptor(readFd_);
  if (wantWrite) watchDescriptor(writeFd_, false, true);
  else unwatchDescriptor(writeFd_);
}

}  // namespace host
