// The virtual Hayes modem: AT commands in command state, calls over TCP (telnet by
// default, "raw:" for plain TCP), answering on a listening socket, "+++" escape with
// guard time, DTR and DCD behaviour after &D and &C.
#pragma once
#include <cstdint>
#include <string>

#include "host/lines/channel.h"
#include "host/lines/net.h"
#include "host/lines/telnet.h"
#include "pc/backend/line.h"

namespace host {

// Result codes; the numbers are the V0 forms.
enum class ModemResult {
  Ok = 0, Connect = 1, Ring = 2, NoCarrier = 3, Error = 4, NoDialtone = 6, Busy = 7,
  NoAnswer = 8
};
// What a failed call reports before the X setting filters it.
ModemResult resultForFailure(NetFailure why);

class ModemLine : public pc::Line {
 public:
  // listenFd: an open listening socket for incoming calls, or -1.
  ModemLine(int listenFd, std::string dialTablePath);
  ~ModemLine() override;

  void setFormat(uint32_t bitsPerSecond, int dataBits, char parity, int stopBits) override;
  void setModemControl(bool dtr, bool rts) override;
  void setBreak(bool on) override;
  uint8_t modemStatus() override;
  int receive() override;
  bool transmit(uint8_t byte) override;
  void service(uint64_t nowUs) override;
  uint64_t nextEventUs() const override;

 private:
  enum class Mode { Command, Dialing, Online, OnlineCommand };

  // line_modem_commands.cpp: the command state.
  void commandByte(uint8_t byte);
  void execute(const std::string& line);
  bool executeOne(const std::string& line, size_t& i, bool& resultPending);
  bool setRegister(const std::string& line, size_t& i);
  void resetSettings();
  void dial(std::string number);
  void answer();
  std::string settingsText() const;

  // line_modem.cpp: calls and the data path.
  void result(ModemResult code);
  void info(const std::string& text);
  void emit(const std::string& text);
  void startCall(int fd, bool telnet, bool initiate);
  void endCall();
  void goOnline();
  void serviceDial();
  void serviceListener();
  void serviceRinging();
  void serviceOnline();
  void stopRinging();
  bool sendToFarEnd(uint8_t byte);
  bool flushEscapeChars();
  void updateHold();
  bool callUp() const { return mode_ == Mode::Online || mode_ == Mode::OnlineCommand; }
  uint64_t guardUs() const { return uint64_t(regs_[12]) * 20000; }
  // S9, the carrier detect response time in tenths of a second.
  uint64_t carrierResponseUs() const { return uint64_t(regs_[9]) * 100000; }

  // Settings.
  uint8_t regs_[100] = {};
  bool echo_ = true, verbose_ = true, quiet_ = false;
  int resultLevel_ = 4, speaker_ = 1, volume_ = 2, dcdMode_ = 1, dtrMode_ = 2;

  // Command-line collection.
  enum class Cmd { Idle, GotA, Line } cmd_ = Cmd::Idle;
  std::string cmdLine_, lastCmdLine_, lastNumber_;

  // Replies to the program, taken before any far-end data.
  std::string out_;
  size_t outPos_ = 0;

  Mode mode_ = Mode::Command;
  uint32_t speed_ = 2400;
  bool dtr_ = false, rts_ = true;
  uint64_t nowUs_ = 0;

  // Dialling.
  Connector connector_;
  bool dialTelnet_ = true;
  uint64_t dialDeadlineUs_ = 0;
  uint64_t carrierSinceUs_ = 0;  // when the dialled call's carrier came up (0: not yet)
  std::string dialTablePath_;

  // The call.
  Channel channel_;
  Telnet telnet_;
  bool telnetOn_ = false, telnetUndecided_ = false;
  std::string scratch_;
  int escapeCount_ = 0;
  uint64_t lastDteByteUs_ = 0, lastEscapeUs_ = 0;
  uint64_t nextHangupCheckUs_ = 0;

  // Incoming calls.
  int listenFd_ = -1;
  uint64_t nextAcceptUs_ = 0;
  int ringingFd_ = -1;
  uint64_t nextRingUs_ = 0, riUntilUs_ = 0;
};

}  // namespace host
