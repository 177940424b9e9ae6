// The telnet protocol between the modem and a TCP far end: option negotiation that
// agrees only to BINARY (both ways), SUPPRESS-GO-AHEAD (both ways), the far end's ECHO,
// and to tell our TERMINAL-TYPE (the program's emulation, asked anew at each SEND) and
// WINDOW-SIZE (the PC's 80 x 25), 0xFF doubled both ways, and CR NUL for a bare CR while a direction is not
// binary. Negotiation follows the "Q method", so two such ends never loop.
#pragma once
#include <cstdint>
#include <string>

namespace host {

class Telnet {
 public:
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                           kSb = 250, kSe = 240, kBrk = 243;
  static constexpr uint8_t kBinary = 0, kEcho = 1, kSga = 3, kTerminalType = 24,
                           kWindowSize = 31;
  static constexpr uint8_t kIs = 0, kSend = 1;  // terminal-type subcommands

  // The calling end asks for binary both ways and SGA at once; the answering end
  // only replies. Replies go to out.
  void start(bool initiate, std::string& out);
  // One byte from the network: the data byte, or -1 when it was protocol.
  int receive(uint8_t byte, std::string& out);
  // One byte for the network, escaped.
  void send(uint8_t byte, std::string& out) const;
  // The longest reply or escape one call of receive() or send() can produce: a
  // terminal-type answer with the longest name we send.
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxOutput = 6 + kMaxNameLength;

  bool sendingBinary() const { return us_[kBinary] == Q::Yes; }
  bool receivingBinary() const { return him_[kBinary] == Q::Yes; }
  bool remoteEchoes() const { return him_[kEcho] == Q::Yes; }

 private:
  enum class Q : uint8_t { No, Yes, WantNo, WantYes };
  enum class S : uint8_t { Data, Iac, Option, Sub, SubIac, AfterCr };
  void negotiate(uint8_t command, uint8_t option, std::string& out);
  void subnegotiation(std::string& out);
  void agreed(uint8_t option, std::string& out);
  static bool weWill(uint8_t option) {
    return option == kBinary || option == kSga || option == kTerminalType || option == kWindowSize;
  }
  static bool heMay(uint8_t option) {
    return option == kBinary || option == kSga || option == kEcho;
  }

  Q us_[256] = {};   // options we perform (DO/DONT from the far end)
  Q him_[256] = {};  // options the far end performs (WILL/WONT from it)
  S state_ = S::Data;
  uint8_t command_ = 0;
  uint8_t sub_[2] = {};   // the first bytes of a subnegotiation: option and subcommand
  size_t subLength_ = 0;
};

}  // namespace host
