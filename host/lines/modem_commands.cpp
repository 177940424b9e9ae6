// The modem's command state: collecting "AT" lines, and the commands themselves.
#include <cctype>
#include <algorithm>
#include <cstdio>

#include "host/lines/dial_table.h"
#include "host/lines/modem.h"

namespace host {

namespace {
// commandByte() stores up to 256 characters, one more than this, so that execute() can tell a line
// that is too long and answer ERROR instead of running a cut one.
constexpr size_t kMaxCommandLine = 255;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Reads an optional decimal number at i; def when there is none.
int number(const std::string& s, size_t& i, int def) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return def;
  int value = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    // The cap prevents overflow however many digits follow, and 1000 is still above every limit
    // the callers check: "99999" goes 9, 99, 999, 1000, 1000. All the digits are consumed, so none
    // is taken for a command.
    value = std::min(value * 10 + (s[i] - '0'), 1000);
    ++i;
  }
  return value;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || upper(s[i]) != upper(prefix[i])) return false;
  return true;
}
}  // namespace

// Registers past the first 13 become zero. The call, the command line being collected and the last
// number are left alone, so a caller that wants to hang up must do so itself.
void ModemLine::resetSettings() {
  static constexpr uint8_t kDefaults[13] = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};
  std::fill(std::begin(regs_), std::end(regs_), uint8_t(0));
  std::copy(std::begin(kDefaults), std::end(kDefaults), regs_);
  echo_ = verbose_ = true;
  quiet_ = false;
  resultLevel_ = 4;
  speaker_ = 1;
  volume_ = 2;
  dcdMode_ = 1;
  dtrMode_ = 2;
}

void ModemLine::commandByte(uint8_t byte) {
  // The echo comes before the byte is interpreted, so text outside an AT line is echoed too, and
  // an E0 takes effect only after its own line has been echoed.
  if (echo_) emit(std::string(1, char(byte)));
  char c = static_cast<char>(byte);
  switch (cmd_) {
    case Cmd::Idle:
      if (upper(c) == 'A') cmd_ = Cmd::GotA;
      break;
    case Cmd::GotA:
      if (upper(c) == 'T') {
        cmd_ = Cmd::Line;
        cmdLine_.clear();
      } else if (c == '/') {  // A/ repeats the last command line at once
        cmd_ = Cmd::Idle;
        execute(lastCmdLine_);
      } else if (upper(c) != 'A') {
        // A second "A" does not come here: it may be the start of the real prefix, so "AAT" still
        // opens a command line.
        cmd_ = Cmd::Idle;
      }
      break;
    case Cmd::Line:
      // The end of line and backspace characters are read from S3 and S5, so a program can change
      // them. Both are tested before the printable range, and a backspace on an empty line does
      // not undo the "AT".
      if (byte == regs_[3]) {
        cmd_ = Cmd::Idle;
        lastCmdLine_ = cmdLine_;
        execute(cmdLine_);
      } else if (byte == regs_[5]) {
        if (!cmdLine_.empty()) cmdLine_.pop_back();
      } else if (byte >= 32 && byte < 127) {
        if (cmdLine_.size() <= kMaxCommandLine) cmdLine_.push_back(c);
      }
      break;
  }
}

// Commands run from left to right and are not undone by a later error: "E0X9" turns the echo off
// and then gives ERROR. A line without commands gives OK.
void ModemLine::execute(const std::string& line) {
  if (line.size() > kMaxCommandLine) {
    result(ModemResult::Error);
    return;
  }
  bool resultPending = false;  // a command that reports for itself (D, A, O)
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    if (!executeOne(line, i, resultPending)) {
      result(ModemResult::Error);
      return;
    }
    // What follows A or O on the line is dropped, as the call may already be online and no second
    // result may follow.
    if (resultPending) return;
  }
  result(ModemResult::Ok);
}

// One command at line[i]; false for an unknown command or a value out of range.
bool ModemLine::executeOne(const std::string& line, size_t& i, bool& resultPending) {
  char c = upper(line[i++]);
  // A missing number counts as 0, so "E" equals "E0"; a number above max gives -1, which each
  // command turns into ERROR.
  auto value = [&](int max) { int v = number(line, i, 0); return v <= max ? v : -1; };
  int v;
  switch (c) {
    case 'A':
      resultPending = true;
      if (mode_ == Mode::Command) answer();
      else result(ModemResult::Error);
      return true;
    case 'D':
      resultPending = true;
      if (mode_ == Mode::Command) dial(line.substr(i));
      else result(ModemResult::Error);
      i = line.size();
      return true;
    case 'E': if ((v = value(1)) < 0) return false; echo_ = v; return true;
    case 'Q': if ((v = value(1)) < 0) return false; quiet_ = v; return true;
    case 'V': if ((v = value(1)) < 0) return false; verbose_ = v; return true;
    case 'X': if ((v = value(4)) < 0) return false; resultLevel_ = v; return true;
    case 'M': if ((v = value(3)) < 0) return false; speaker_ = v; return true;
    case 'L': if ((v = value(3)) < 0) return false; volume_ = v; return true;
    case 'B': case 'P': case 'T': case 'W': case 'Y': case 'N':
      return value(9) >= 0;  // line standards, dial method: nothing to do on TCP
    case 'H':
      if ((v = value(1)) < 0) return false;
      // H0 works in any command mode and also drops a caller that is still ringing, through
      // endCall(). H1 is accepted without effect.
      if (v == 0) {
        connector_.cancel();
        endCall();
      }
      return true;
    case 'O':
      if (value(1) < 0) return false;
      resultPending = true;
      if (mode_ == Mode::OnlineCommand) goOnline();
      else result(ModemResult::NoCarrier);
      return true;
    case 'Z':
      if (value(9) < 0) return false;
      // The call ends before the settings are reset. &F below resets the same settings but keeps
      // the call and goes on with the rest of the line.
      connector_.cancel();
      endCall();
      resetSettings();
      i = line.size();  // the rest of the line is ignored after a reset
      return true;
    case 'I':
      if (value(9) < 0) return false;
      info("Vortel virtual modem (TCP, telnet)");
      return true;
    case 'S': return setRegister(line, i);
    case '&': {
      if (i >= line.size()) return false;
      char f = upper(line[i++]);
      switch (f) {
        case 'C': if ((v = value(1)) < 0) return false; dcdMode_ = v; return true;
        case 'D': if ((v = value(3)) < 0) return false; dtrMode_ = v; return true;
        case 'F': if (value(0) < 0) return false; resetSettings(); return true;
        case 'V': if (value(9) < 0) return false; info(settingsText()); return true;
        case 'B': case 'G': case 'H': case 'I': case 'J': case 'K': case 'M': case 'N':
        case 'Q': case 'R': case 'S': case 'T': case 'W': case 'Y':
          return value(255) >= 0;  // flow control, profiles, tests: accepted
        default: return false;
      }
    }
    case '\\':
    case '%':  // vendor extensions of common init strings: accepted
      if (i >= line.size() || !std::isalpha(static_cast<unsigned char>(line[i]))) return false;
      ++i;
      return value(255) >= 0;
    default: return false;
  }
}

// S<n>=<value> sets a register, S<n>? shows it.
bool ModemLine::setRegister(const std::string& line, size_t& i) {
  // A missing register number becomes -1 and fails here, so "S=5" is an error and does not set S0.
  int reg = number(line, i, -1);
  if (reg < 0 || reg >= int(sizeof regs_) || i >= line.size()) return false;
  if (line[i] == '?') {
    ++i;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", regs_[reg]);
    info(text);
    return true;
  }
  if (line[i] != '=') return false;
  ++i;
  int v = number(line, i, 0);
  if (v > 255) return false;
  // The new value counts at once: after S3 or S4 changes, the OK for this same line already uses
  // it. "S0=" without a number stores 0.
  regs_[reg] = static_cast<uint8_t>(v);
  return true;
}

std::string ModemLine::settingsText() const {
  char text[160];
  std::snprintf(text, sizeof text,
                "E%d L%d M%d Q%d V%d X%d &C%d &D%d S00:%03d S02:%03d S03:%03d S04:%03d "
                "S05:%03d S07:%03d S12:%03d",
                echo_, volume_, speaker_, quiet_, verbose_, resultLevel_, dcdMode_, dtrMode_,
                regs_[0], regs_[2], regs_[3], regs_[4], regs_[5], regs_[7], regs_[12]);
  return text;
}

// The dial string: [T|P] then "host[:port]", "raw:host[:port]", or a number of digits
// that the dial table turns into one of those; "L" redials the last number.
void ModemLine::dial(std::string number) {
  number = trim(number);
  if (!number.empty() && (upper(number[0]) == 'T' || upper(number[0]) == 'P'))
    number = trim(number.substr(1));
  // On an empty string number[0] reads as a null character, so the test stops before substr(1),
  // which would throw. "L" redials only when it stands alone; "localhost" stays a host name.
  if (upper(number[0]) == 'L' && trim(number.substr(1)).empty()) number = lastNumber_;
  while (!number.empty() && (number.back() == ';' || number.back() == ' ')) number.pop_back();
  // Saved before the lookup, so that a call that fails can be redialled as well.
  lastNumber_ = number;

  std::string target;
  if (!dialDigits(number).empty()) {
    if (!lookUpDialTable(dialTablePath_, number, target)) {
      result(ModemResult::NoCarrier);
      return;
    }
  } else {
    size_t comma = number.rfind(',');  // dial pauses mean nothing on TCP
    target = trim(comma == std::string::npos ? number : number.substr(comma + 1));
  }
  dialTelnet_ = true;
  // Table entries and typed hosts both pass through here, so either may carry a prefix. Without
  // one the call uses telnet, and port 23 is the default even after "raw:".
  if (startsWithNoCase(target, "raw:")) {
    dialTelnet_ = false;
    target = target.substr(4);
  } else if (startsWithNoCase(target, "telnet:")) {
    target = target.substr(7);
  }
  std::string host;
  uint16_t port = 0;
  if (!splitHostPort(target, host, port, 23)) {
    result(ModemResult::NoCarrier);
    return;
  }
  mode_ = Mode::Dialing;
  carrierSinceUs_ = 0;
  // S7 is the time limit in seconds, at least one: the default 50 gives 50000000 microseconds, and
  // 0 is treated as 1.
  dialDeadlineUs_ = nowUs_ + uint64_t(std::max<int>(regs_[7], 1)) * 1000000;
  connector_.start(host, port);
  // The mode, carrier time and deadline must be set by now because serviceDial() reads or changes
  // them; an immediate failure puts the modem back in command state here.
  serviceDial();
}

}  // namespace host
