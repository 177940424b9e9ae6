// A line whose far end is a plain byte stream (tcp, exec, pty, tty): bytes pass
// unchanged through a Channel, and RTS low holds the far end off.
#pragma once
#include "host/lines/channel.h"
#include "pc/backend/line.h"

namespace host {

class StreamLine : public pc::Line {
 public:
  void setModemControl(bool dtr, bool rts) override { channel_.setHeld(!rts); }
  int receive() override { return channel_.pop(); }
  bool transmit(uint8_t byte) override { return channel_.push(byte); }
  void transmitterEmpty() override { channel_.flushNow(); }
  void service(uint64_t nowUs) override { channel_.service(nowUs); }
  uint64_t nextEventUs() const override { return channel_.nextEventUs(); }

 protected:
  Channel channel_;
};

}  // namespace host
