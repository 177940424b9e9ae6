#include "host/lines/modem.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "host/poller.h"

namespace host {

namespace {
constexpr uint64_t kRingPeriodUs = 2000000;   // RING every 2 s
constexpr uint64_t kRingOnUs = 1000000;       // RI is on for the first second of each ring
constexpr uint64_t kAcceptGapUs = 10000;      // look for callers at least every 10 ms
constexpr uint64_t kHangupCheckUs = 250000;   // far-end check while in online command state
constexpr size_t kMaxReplyBytes = 1024;       // replies the program has not read yet

const char* resultText(ModemResult code) {
  switch (code) {
    case ModemResult::Ok: return "OK";
    case ModemResult::Connect: return "CONNECT";
    case ModemResult::Ring: return "RING";
    case ModemResult::NoCarrier: return "NO CARRIER";
    case ModemResult::Error: return "ERROR";
    case ModemResult::NoDialtone: return "NO DIALTONE";
    case ModemResult::Busy: return "BUSY";
    case ModemResult::NoAnswer: return "NO ANSWER";
  }
  return "ERROR";
}

// The far end has closed or failed, even if unread data is still queued.
bool peerGone(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}
}  // namespace

ModemResult resultForFailure(NetFailure why) {
  switch (why) {
    case NetFailure::Refused: return ModemResult::Busy;
    case NetFailure::NoNetwork: return ModemResult::NoDialtone;
    default: return ModemResult::NoCarrier;
  }
}

ModemLine::ModemLine(int listenFd, std::string dialTablePath)
    : dialTablePath_(std::move(dialTablePath)), listenFd_(listenFd) {
  resetSettings();
  if (listenFd_ >= 0) watchDescriptor(listenFd_, true, false);
}

ModemLine::~ModemLine() {
  stopRinging();
  if (listenFd_ >= 0) {
    unwatchDescriptor(listenFd_);
    ::close(listenFd_);
  }
}

void ModemLine::setFormat(uint32_t bitsPerSecond, int, char, int) {
  if (bitsPerSecond) speed_ = bitsPerSecond;
}

void ModemLine::setModemControl(bool dtr, bool rts) {
  bool dropped = dtr_ && !dtr;
  dtr_ = dtr;
  rts_ = rts;
  if (dropped) {
    switch (dtrMode_) {
      case 1:  // back to command state, the call stays up
        if (mode_ == Mode::Online) {
          mode_ = Mode::OnlineCommand;
          result(ModemResult::Ok);
        }
        break;
      case 2:
      case 3:
        if (mode_ != Mode::Command) {
          connector_.cancel();
          endCall();
          result(ModemResult::NoCarrier);
        }
        if (dtrMode_ == 3) resetSettings();
        break;
      default: break;
    }
  }
  updateHold();
}

void ModemLine::setBreak(bool on) {
  if (on && mode_ == Mode::Online && telnetOn_) {
    uint8_t brk[2] = {Telnet::kIac, Telnet::kBrk};
    channel_.push(brk, 2);
  }
}

uint8_t ModemLine::modemStatus() {
  uint8_t status = pc::kCts | pc::kDsr;
  if (dcdMode_ == 0 || callUp()) status |= pc::kDcd;
  if (ringingFd_ >= 0 && nowUs_ < riUntilUs_) status |= pc::kRi;
  return status;
}

int ModemLine::receive() {
  if (!rts_) return -1;
  if (outPos_ < out_.size()) {
    uint8_t byte = static_cast<uint8_t>(out_[outPos_++]);
    if (outPos_ == out_.size()) {
      out_.clear();
      outPos_ = 0;
    }
    return byte;
  }
  if (mode_ != Mode::Online) return -1;
  // Telnet replies go out with our data, so decode only while they fit.
  while (channel_.room() >= Telnet::kMaxOutput) {
    int raw = channel_.pop();
    if (raw < 0) return -1;
    if (telnetUndecided_) {  // an answered caller speaks telnet if it starts with IAC
      telnetUndecided_ = false;
      telnetOn_ = raw == Telnet::kIac;
    }
    if (!telnetOn_) return raw;
    scratch_.clear();
    int data = telnet_.receive(static_cast<uint8_t>(raw), scratch_);
    if (!scratch_.empty())
      channel_.push(reinterpret_cast<const uint8_t*>(scratch_.data()), scratch_.size());
    if (data >= 0) return data;
  }
  return -1;
}

bool ModemLine::transmit(uint8_t byte) {
  switch (mode_) {
    case Mode::Command:
    case Mode::OnlineCommand:
      lastDteByteUs_ = nowUs_;  // the guard time before an escape counts from here too
      commandByte(byte);
      return true;
    case Mode::Dialing:  // any character cancels the call attempt
      connector_.cancel();
      mode_ = Mode::Command;
      result(ModemResult::NoCarrier);
      return true;
    case Mode::Online: break;
  }
  uint8_t escape = regs_[2];
  bool escapeChar = escape <= 127 && byte == escape;
  if (escapeChar && escapeCount_ == 0 && nowUs_ - lastDteByteUs_ >= guardUs()) {
    escapeCount_ = 1;
  } else if (escapeChar && escapeCount_ > 0 && escapeCount_ < 3 &&
             nowUs_ - lastEscapeUs_ < guardUs()) {
    ++escapeCount_;
  } else {
    // Not an escape after all: the held characters go out first, then this one.
    if (!flushEscapeChars() || !sendToFarEnd(byte)) return false;
    lastDteByteUs_ = nowUs_;
    return true;
  }
  lastEscapeUs_ = lastDteByteUs_ = nowUs_;
  return true;
}

bool ModemLine::flushEscapeChars() {
  if (escapeCount_ == 0) return true;
  if (channel_.room() < size_t(escapeCount_) * 2 + 2) return false;
  for (; escapeCount_ > 0; --escapeCount_) sendToFarEnd(regs_[2]);
  return true;
}

bool ModemLine::sendToFarEnd(uint8_t byte) {
  if (!telnetOn_) return channel_.push(byte);
  scratch_.clear();
  telnet_.send(byte, scratch_);
  return channel_.push(reinterpret_cast<const uint8_t*>(scratch_.data()), scratch_.size());
}

void ModemLine::service(uint64_t nowUs) {
  nowUs_ = nowUs;
  serviceListener();
  switch (mode_) {
    case Mode::Dialing: serviceDial(); break;
    case Mode::Online:
    case Mode::OnlineCommand: serviceOnline(); break;
    case Mode::Command: serviceRinging(); break;
  }
}

uint64_t ModemLine::nextEventUs() const {
  uint64_t next = pc::kNoEvent;
  if (mode_ == Mode::Dialing)
    next = std::min(next, carrierSinceUs_ ? carrierSinceUs_ + carrierResponseUs() : dialDeadlineUs_);
  if (callUp()) next = std::min(next, channel_.nextEventUs());
  if (mode_ == Mode::Online && escapeCount_ > 0) next = std::min(next, lastEscapeUs_ + guardUs());
  if (mode_ == Mode::OnlineCommand) next = std::min(next, nextHangupCheckUs_);
  if (ringingFd_ >= 0) {
    next = std::min(next, nextRingUs_);
    if (nowUs_ < riUntilUs_) next = std::min(next, riUntilUs_);
  }
  return next;
}

void ModemLine::serviceDial() {
  connector_.service(nowUs_);
  if (connector_.state() == Connector::State::Connected) {
    // As a modem does, the carrier must last S9 tenths of a second before it counts: the
    // program has finished sending the dial string well before CONNECT and the far
    // end's first bytes arrive (they wait in the socket meanwhile).
    if (!carrierSinceUs_) carrierSinceUs_ = std::max<uint64_t>(nowUs_, 1);
    if (nowUs_ - carrierSinceUs_ >= carrierResponseUs()) startCall(connector_.takeSocket(), dialTelnet_, true);
  } else if (connector_.state() == Connector::State::Failed) {
    mode_ = Mode::Command;
    result(resultForFailure(connector_.failure()));
  } else if (nowUs_ >= dialDeadlineUs_) {
    connector_.cancel();
    mode_ = Mode::Command;
    result(ModemResult::NoCarrier);
  }
}

void ModemLine::serviceOnline() {
  channel_.service(nowUs_);
  if (mode_ == Mode::Online) {
    if (channel_.drained()) {  // everything the far end sent is read: carrier lost
      endCall();
      result(ModemResult::NoCarrier);
      return;
    }
    if (escapeCount_ > 0 && nowUs_ - lastEscapeUs_ >= guardUs()) {
      if (escapeCount_ == 3) {
        escapeCount_ = 0;
        mode_ = Mode::OnlineCommand;
        nextHangupCheckUs_ = nowUs_ + kHangupCheckUs;
        updateHold();
        result(ModemResult::Ok);
      } else {
        flushEscapeChars();  // too slow for an escape: they were data
      }
    }
  } else if (nowUs_ >= nextHangupCheckUs_) {
    nextHangupCheckUs_ = nowUs_ + kHangupCheckUs;
    if (channel_.ended() || peerGone(channel_.readFd())) {
      endCall();
      result(ModemResult::NoCarrier);
    }
  }
}

void ModemLine::serviceListener() {
  if (listenFd_ < 0) return;
  if (nowUs_ < nextAcceptUs_ && !(descriptorEvents(listenFd_) & POLLIN)) return;
  nextAcceptUs_ = nowUs_ + kAcceptGapUs;
  // Take every waiting caller, so the socket does not stay readable; one rings,
  // the others find the line busy.
  for (int fd; (fd = acceptConnection(listenFd_)) >= 0;) {
    if (mode_ == Mode::Command && ringingFd_ < 0) {
      ringingFd_ = fd;
      regs_[1] = 0;
      nextRingUs_ = nowUs_;
    } else {
      ::close(fd);
    }
  }
}

void ModemLine::serviceRinging() {
  if (ringingFd_ < 0 || nowUs_ < nextRingUs_) return;
  if (peerGone(ringingFd_)) {
    stopRinging();
    return;
  }
  nextRingUs_ = nowUs_ + kRingPeriodUs;
  riUntilUs_ = nowUs_ + kRingOnUs;
  if (regs_[1] < 255) ++regs_[1];
  result(ModemResult::Ring);
  bool dtrAllows = dtrMode_ == 0 || dtr_;
  if (regs_[0] > 0 && regs_[1] >= regs_[0] && dtrAllows) answer();
}

void ModemLine::stopRinging() {
  if (ringingFd_ >= 0) ::close(ringingFd_);
  ringingFd_ = -1;
  regs_[1] = 0;
}

void ModemLine::answer() {
  if (ringingFd_ < 0) {
    result(ModemResult::NoCarrier);
    return;
  }
  int fd = ringingFd_;
  ringingFd_ = -1;
  regs_[1] = 0;
  startCall(fd, false, false);
  telnetUndecided_ = true;
}

void ModemLine::startCall(int fd, bool telnet, bool initiate) {
  channel_.open(fd, fd);
  telnet_ = Telnet();
  telnetOn_ = telnet;
  telnetUndecided_ = false;
  if (telnet) {
    scratch_.clear();
    telnet_.start(initiate, scratch_);
    channel_.push(reinterpret_cast<const uint8_t*>(scratch_.data()), scratch_.size());
  }
  escapeCount_ = 0;
  lastDteByteUs_ = nowUs_;
  goOnline();
}

void ModemLine::goOnline() {
  mode_ = Mode::Online;
  updateHold();
  result(ModemResult::Connect);
}

void ModemLine::endCall() {
  channel_.close();
  stopRinging();
  escapeCount_ = 0;
  mode_ = Mode::Command;
}

void ModemLine::updateHold() {
  if (callUp()) channel_.setHeld(!rts_ || mode_ != Mode::Online);
}

void ModemLine::emit(const std::string& text) {
  if (out_.size() - outPos_ + text.size() > kMaxReplyBytes) return;  // the program is not reading
  out_ += text;
}

void ModemLine::result(ModemResult code) {
  if (quiet_) return;
  // X0..X3 report a busy line or a missing dial tone as NO CARRIER.
  if (code == ModemResult::Busy && resultLevel_ < 3) code = ModemResult::NoCarrier;
  if (code == ModemResult::NoDialtone && (resultLevel_ < 2 || resultLevel_ == 3))
    code = ModemResult::NoCarrier;
  if (!verbose_) {
    std::string text = std::to_string(static_cast<int>(code));
    text.push_back(char(regs_[3]));
    emit(text);
    return;
  }
  std::string text = resultText(code);
  if (code == ModemResult::Connect && resultLevel_ > 0) {
    text.push_back(' ');
    text.append(std::to_string(speed_));
  }
  info(text);
}

// A line of text framed as the V setting says: CR LF around it (V1) or after it (V0).
void ModemLine::info(const std::string& text) {
  std::string framed;
  if (verbose_) {
    framed.push_back(char(regs_[3]));
    framed.push_back(char(regs_[4]));
  }
  framed.append(text);
  framed.push_back(char(regs_[3]));
  framed.push_back(char(regs_[4]));
  emit(framed);
}

}  // namespace host
