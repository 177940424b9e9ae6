// tty:DEVICE — a serial device through termios: speed and format from the UART's
// settings, DTR and RTS driven, CTS/DSR/DCD/RI read back, break. HUPCL is cleared, so
// DTR stays as the program left it when the device is closed.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/lines/kinds.h"
#include "host/lines/tty.h"
#include "host/lines/stream.h"
#include "host/lines/uucp_lock.h"

namespace host {

namespace {

// Modem-status lines are read every 20 ms while the program is busy; an idle program is
// woken for them once a second. A device without them (a pty) is never asked again.
constexpr uint64_t kStatusGapUs = 20000;
constexpr uint64_t kIdleStatusGapUs = 1000000;

struct Speed {
  uint32_t bps;
  speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

// The standard speed nearest to bps (divisors give rates such as 23040).
speed_t nearestSpeed(uint32_t bps) {
  const Speed* best = &kSpeeds[0];
  for (const Speed& s : kSpeeds)
    if (std::labs(long(s.bps) - long(bps)) < std::labs(long(best->bps) - long(bps))) best = &s;
  return best->code;
}

}  // namespace

unsigned ttyFormatFlags(int dataBits, char parity, int stopBits) {
  unsigned flags = dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
  switch (parity) {
    case 'O': flags |= PARENB | PARODD; break;
    case 'E': flags |= PARENB; break;
    case 'M': flags |= PARENB | CMSPAR | PARODD; break;
    case 'S': flags |= PARENB | CMSPAR; break;
    default: break;
  }
  if (stopBits == 2) flags |= CSTOPB;
  return flags;
}

namespace {

class TtyLine : public StreamLine {
 public:
  TtyLine(int fd, UucpLock lock) : lock_(std::move(lock)) { channel_.open(fd, fd); }

  void setFormat(uint32_t bitsPerSecond, int dataBits, char parity, int stopBits) override {
    termios t{};
    if (tcgetattr(fd(), &t) != 0) return;
    if (bitsPerSecond) cfsetspeed(&t, nearestSpeed(bitsPerSecond));
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= ttyFormatFlags(dataBits, parity, stopBits);
    tcsetattr(fd(), TCSANOW, &t);
  }

  void setModemControl(bool dtr, bool rts) override {
    StreamLine::setModemControl(dtr, rts);
    int bits = 0;
    if (ioctl(fd(), TIOCMGET, &bits) != 0) return;  // a device without modem lines
    bits = (bits & ~(TIOCM_DTR | TIOCM_RTS)) | (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    ioctl(fd(), TIOCMSET, &bits);
  }

  void setBreak(bool on) override { ioctl(fd(), on ? TIOCSBRK : TIOCCBRK); }

  uint8_t modemStatus() override {
    if (channel_.ended()) return 0;  // the device is gone
    return status_;
  }

  void service(uint64_t nowUs) override {
    StreamLine::service(nowUs);
    if (!hasModemLines_ || (statusRead_ && nowUs - lastStatusUs_ < kStatusGapUs)) return;
    statusRead_ = true;
    lastStatusUs_ = nowUs;
    int bits = 0;
    if (ioctl(fd(), TIOCMGET, &bits) != 0) {
      status_ = pc::kCts | pc::kDsr | pc::kDcd;  // no modem lines (a pty): all on
      hasModemLines_ = false;
      return;
    }
    status_ = ((bits & TIOCM_CTS) ? pc::kCts : 0) | ((bits & TIOCM_DSR) ? pc::kDsr : 0) |
              ((bits & TIOCM_RI) ? pc::kRi : 0) | ((bits & TIOCM_CD) ? pc::kDcd : 0);
  }

  uint64_t nextEventUs() const override {
    uint64_t own = StreamLine::nextEventUs();
    if (!hasModemLines_) return own;
    uint64_t next = lastStatusUs_ + kIdleStatusGapUs;
    return own < next ? own : next;
  }

 private:
  int fd() const { return channel_.readFd(); }

  UucpLock lock_;
  uint8_t status_ = 0;
  bool statusRead_ = false;
  bool hasModemLines_ = true;
  uint64_t lastStatusUs_ = 0;
};

}  // namespace

std::unique_ptr<pc::Line> makeTtyLine(const std::string& device,
                                      const std::string& lockDirectory, std::string& error) {
  UucpLock lock;  // before opening, as other serial programs do
  if (!lock.acquire(lockDirectory, device, error)) return nullptr;

  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + device + ": " + std::strerror(errno);
    return nullptr;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    error = device + " is not a terminal device";
    close(fd);
    return nullptr;
  }
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(HUPCL | CRTSCTS);
  t.c_iflag |= IGNBRK | IGNPAR;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);

  auto line = std::make_unique<TtyLine>(fd, std::move(lock));
  line->service(0);  // first reading of the modem-status lines
  return line;
}

}  // namespace host
