// Non-blocking byte transport for a line: one descriptor (socket, pty, tty) or a pair
// (pipes), small buffers both ways, and the poller told what to wait for. Reads stop
// while the line is held (RTS low), so the far end is held off by its own kernel.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

class Channel {
 public:
  Channel() = default;
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Takes ownership of the descriptors (made non-blocking); readFd may equal writeFd.
  void open(int readFd, int writeFd);
  void close();
  bool isOpen() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }
  int writeFd() const { return writeFd_; }

  // The far end has closed (end of file, or a read or write error); what was read
  // before stays available. endError() is the errno, 0 for a plain end of file.
  bool ended() const { return ended_; }
  int endError() const { return endError_; }
  // Input the far end sent before it closed is used up.
  bool drained() const { return ended_ && rxPos_ == rxLen_; }

  void setHeld(bool held);
  bool held() const { return held_; }

  // Next received byte, or -1 (nothing arrived, or held). Reads when the buffer is
  // used up, so a stream flows on without waiting for service(); after a read found
  // nothing, the next one waits for service(), so polling costs no system calls.
  int pop();
  bool hasInput() const { return rxPos_ < rxLen_; }
  // Drops received bytes not yet taken.
  void discardInput() { rxPos_ = rxLen_ = 0; }

  size_t room() const { return sizeof txBuf_ - txLen_; }
  // Queues all n bytes or none; false when there is no room.
  bool push(const uint8_t* bytes, size_t n);
  bool push(uint8_t byte) { return push(&byte, 1); }
  bool outputPending() const { return txLen_ > 0; }

  // Writes what is queued now, without waiting to gather more.
  void flushNow();
  // Writes what is queued, reads when the input is used up, and tells the poller.
  void service(uint64_t nowUs);
  // When queued output must be written (it waits up to a millisecond to gather).
  uint64_t nextEventUs() const;

 private:
  void fill();
  bool mayHaveInput() const;
  void flush(uint64_t nowUs, bool now = false);
  void updateWatch();
  void end(int error);

  int readFd_ = -1, writeFd_ = -1;
  bool held_ = false, ended_ = false, isSocket_ = false;
  int endError_ = 0;
  uint8_t rxBuf_[256];
  size_t rxPos_ = 0, rxLen_ = 0;
  uint8_t txBuf_[256];
  size_t txLen_ = 0;
  uint64_t txSinceUs_ = 0;      // when the oldest queued byte was queued
  bool writeBlocked_ = false;
  bool dry_ = false;  // a read found nothing more since the last service()
  uint64_t readWaits_ = ~uint64_t(0);  // the poller's wait count at the last read
  bool watchRead_ = false, watchWrite_ = false;
  uint64_t nowUs_ = 0;
};

// Small kernel buffers, so that little is in flight, as on a serial line.
void shrinkSocketBuffers(int fd);
void shrinkPipe(int fd);
bool setNonBlocking(int fd);

}  // namespace host
