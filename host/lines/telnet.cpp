#include "host/lines/telnet.h"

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
      }
      return -1;  // other commands (NOP, GA, AYT, ...) carry nothing for us
    case S::Option:
      state_ = S::Data;
      negotiate(command_, byte, out);
      return -1;
    case S::Sub:  // we agree to no option with parameters: skip them
      if (byte == kIac) state_ = S::SubIac;
      return -1;
    case S::SubIac:
      state_ = byte == kSe ? S::Data : S::Sub;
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
        } else {
          put3(out, kIac, no, option);
        }
        break;
      case Q::WantYes: q = Q::Yes; break;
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

}  // namespace host
