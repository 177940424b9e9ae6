// pty — a pseudo-terminal whose slave another program opens (describe() names it).
// We keep the slave open ourselves, in raw mode, so the line survives that program
// closing it and the master never reports a hang-up.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "host/lines/kinds.h"
#include "host/lines/stream.h"

namespace host {

namespace {

class PtyLine : public StreamLine {
 public:
  PtyLine(int master, int slave, std::string name) : slave_(slave), name_(std::move(name)) {
    channel_.open(master, master);
  }
  ~PtyLine() override { ::close(slave_); }

  uint8_t modemStatus() override { return pc::kCts | pc::kDsr | pc::kDcd; }
  const char* describe() const override { return name_.c_str(); }

 private:
  int slave_;
  std::string name_;
};

}  // namespace

std::unique_ptr<pc::Line> makePtyLine(std::string& error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, name, sizeof name) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    return nullptr;
  }
  int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (slave < 0 || tcgetattr(slave, &raw) != 0) {
    error = std::string("cannot open ") + name + ": " + std::strerror(errno);
    ::close(master);
    if (slave >= 0) ::close(slave);
    return nullptr;
  }
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  return std::make_unique<PtyLine>(master, slave, name);
}

}  // namespace host
