// tcp:HOST:PORT — a null-modem cable over TCP: carrier while connected.
#include "host/lines/kinds.h"
#include "host/lines/net.h"
#include "host/lines/stream.h"

namespace host {

namespace {

// The call begins on construction and is completed from service(). A failed connect is not
// retried; the channel is then never opened.
class TcpLine : public StreamLine {
 public:
  TcpLine(const std::string& host, uint16_t port) { connector_.start(host, port); }

  uint8_t modemStatus() override {
    bool up = channel_.isOpen() && !channel_.drained();
    return pc::kCts | pc::kDsr | (up ? pc::kDcd : 0);
  }
  void service(uint64_t nowUs) override {
    connector_.service(nowUs);
    // takeSocket() returns the connector to Idle, so this happens only once. Opening the channel
    // first lets StreamLine::service() work on it in the same pass.
    if (connector_.state() == Connector::State::Connected) {
      int fd = connector_.takeSocket();
      channel_.open(fd, fd);
    }
    StreamLine::service(nowUs);
  }

 private:
  Connector connector_;
};

}  // namespace

std::unique_ptr<pc::Line> makeTcpLine(const std::string& host, uint16_t port,
                                      std::string&) {
  return std::make_unique<TcpLine>(host, port);
}

}  // namespace host
