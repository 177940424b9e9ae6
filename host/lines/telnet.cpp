#include "host/lines/telnet.h"

#include <algorithm>
#include <cstring>

#include "pc/backend/line.h"

namespace host {

namespace {
void put3(std::string& out, uint8_t a, uint8_t b, uint8_t c) {
  out.push_back(static_cast<char>(a));
  out.push_back(static_cast<char>(b));
  out.push_back(static_cast<char>(c));
}
}  // namespace

void Telnet::start(bool initiate, std::string& out) {
  if (!initiate) return;
  us_[kBinary] = Q::WantYes;
  put3(out, kIac, kWill, kBinary);
  him_[kBinary] = Q::WantYes;
  put3(out, kIac, kDo, kBinary);
  him_[kSga] = Q::WantYes;
  put3(out, kIac, kDo, kSga);
}

int Telnet::receive(uint8_t byte, std::string& out) {
  switch (state_) {
    case S::AfterCr:
      state_ = S::Data;
      if (byte == 0) return -1;  // CR NUL is a bare CR
      [[fallthrough]];
    case S::Data:
      if (byte == kIac) {
        state_ = S::Iac;
        return -1;
      }
      if (byte == '\r' && !receivingBinary()) state_ = S::AfterCr;
      return byte;
    case S::Iac:
      state_ = S::Data;
      if (byte == kIac) return kIac;
      if (byte >= kWill) {  // WILL, WONT, DO, DONT
        command_ = byte;
        state_ = S::Option;
      } else if (byte == kSb) {
        state_ = S::Sub;
        subLength_ = 0;
      }
      return -1;  // other commands (NOP, GA, AYT, ...) carry nothing for us
    case S::Option:
      state_ = S::Data;
      negotiate(command_, byte, out);
      return -1;
    case S::Sub:  // only the option and its subcommand matter to us
      if (byte == kIac) state_ = S::SubIac;
      else if (subLength_ < sizeof sub_) sub_[subLength_++] = byte;
      else subLength_ = sizeof sub_ + 1;  // longer than any question we answer
      return -1;
    case S::SubIac:
      if (byte == kSe) {
        state_ = S::Data;
        subnegotiation(out);
      } else {
        state_ = S::Sub;  // IAC IAC inside: a data byte 255
        if (subLength_ < sizeof sub_) sub_[subLength_++] = kIac;
      }
      return -1;
  }
  return -1;
}

void Telnet::send(uint8_t byte, std::string& out) const {
  out.push_back(static_cast<char>(byte));
  if (byte == kIac) out.push_back(static_cast<char>(kIac));
  else if (byte == '\r' && !sendingBinary()) out.push_back('\0');
}

void Telnet::negotiate(uint8_t command, uint8_t option, std::string& out) {
  bool about_us = command == kDo || command == kDont;
  bool on = command == kWill || command == kDo;
  Q& q = about_us ? us_[option] : him_[option];
  uint8_t yes = about_us ? kWill : kDo, no = about_us ? kWont : kDont;
  bool acceptable = about_us ? weWill(option) : heMay(option);
  if (on) {
    switch (q) {
      case Q::No:
        if (acceptable) {
          q = Q::Yes;
          put3(out, kIac, yes, option);
          if (about_us) agreed(option, out);
        } else {
          put3(out, kIac, no, option);
        }
        break;
      case Q::WantYes:
        q = Q::Yes;
        if (about_us) agreed(option, out);
        break;
      case Q::WantNo: q = Q::No; break;  // our refusal crossed its offer
      case Q::Yes: break;
    }
  } else {
    switch (q) {
      case Q::Yes:
        q = Q::No;
        put3(out, kIac, no, option);
        break;
      case Q::WantYes:
      case Q::WantNo: q = Q::No; break;
      case Q::No: break;
    }
  }
}

// An option of ours just came on: the window size is told at once (and never changes).
void Telnet::agreed(uint8_t option, std::string& out) {
  if (option != kWindowSize) return;
  put3(out, kIac, kSb, kWindowSize);
  const uint8_t size[4] = {0, 80, 0, 25};
  out.append(reinterpret_cast<const char*>(size), sizeof size);
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
}

// A finished subnegotiation: a terminal-type SEND gets the name the program gives now.
void Telnet::subnegotiation(std::string& out) {
  if (subLength_ != 2 || sub_[0] != kTerminalType || sub_[1] != kSend) return;
  if (us_[kTerminalType] != Q::Yes) return;
  const char* name = pc::terminalName();
  size_t length = std::min(std::strlen(name), kMaxNameLength);
  put3(out, kIac, kSb, kTerminalType);
  out.push_back(static_cast<char>(kIs));
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    out.push_back(static_cast<char>(c >= 0x21 && c < 0x7F ? c : '?'));  // never IAC or a control
  }
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
}

}  // namespace host
