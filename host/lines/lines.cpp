/*
 * Turns the text of a wiring into a line object: the part before the first colon picks the kind,
 * and the rest goes to the constructor for that kind. Host and port texts are split and checked
 * before a constructor runs, and later failures come back through the same error string. The modem
 * takes one more step, in which an optional listening socket is opened and handed over.
 */
#include "host/lines/lines.h"

#include <cctype>

#include "host/lines/kinds.h"
#include "host/lines/modem.h"
#include "host/lines/net.h"

namespace host {

namespace {

// "modem" options after the colon: "listen=PORT" or "listen=ADDR:PORT".
bool parseModemOptions(const std::string& options, std::string& address, int& port,
                       std::string& error) {
  if (options.compare(0, 7, "listen=") != 0) {
    error = "unknown modem option \"" + options + "\" (expected listen=PORT)";
    return false;
  }
  std::string value = options.substr(7);
  bool bare = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  std::string host;
  uint16_t p = 0;
  // A bare port gets a loopback address only so that splitHostPort can check it; the caller then
  // receives an empty address, not this one.
  if (bare ? !splitHostPort("127.0.0.1:" + value, host, p, -1)
           : !splitHostPort(value, host, p, -1)) {
    error = "bad listen address \"" + value + "\" (expected PORT or ADDRESS:PORT)";
    return false;
  }
  address = bare ? "" : host;
  port = p;
  return true;
}

}  // namespace

std::unique_ptr<pc::Line> makeModemLine(const std::string& listenAddress, int listenPort,
                                        const std::string& dialTablePath, std::string& error) {
  int listenFd = -1;
  if (listenPort > 0) {
    listenFd = openListener(listenAddress, static_cast<uint16_t>(listenPort), error);
    if (listenFd < 0) return nullptr;
  }
  // The modem owns the socket from here and closes it in its destructor; -1 means it takes no
  // calls.
  return std::make_unique<ModemLine>(listenFd, dialTablePath);
}

std::unique_ptr<pc::Line> makeLine(const std::string& wiring, std::string& error,
                                   const LineSettings& settings) {
  error.clear();
  size_t colon = wiring.find(':');
  std::string kind = wiring.substr(0, colon), rest;
  // Only the kind ignores case. The rest keeps its case and any further colons, as device paths
  // and shell commands need.
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool hasRest = colon != std::string::npos;
  if (hasRest) rest = wiring.substr(colon + 1);

  std::unique_ptr<pc::Line> line;
  if (kind == "none" && !hasRest) return nullptr;
  if (kind == "modem") {
    std::string address;
    int port = 0;
    if (hasRest && !parseModemOptions(rest, address, port, error)) return nullptr;
    line = makeModemLine(address, port, settings.dialTablePath, error);
  } else if (kind == "tty" && !rest.empty()) {
    line = makeTtyLine(rest, settings.lockDirectory, error);
  } else if (kind == "tcp") {
    std::string host;
    uint16_t port = 0;
    if (!splitHostPort(rest, host, port, -1)) {
      error = "bad line \"" + wiring + "\" (expected tcp:HOST:PORT)";
      return nullptr;
    }
    line = makeTcpLine(host, port, error);
  } else if (kind == "exec" && !rest.empty()) {
    line = makeExecLine(rest, error);
  } else if (kind == "pty" && !hasRest) {
    line = makePtyLine(error);
  } else {
    error = "bad line \"" + wiring +
            "\" (expected modem, modem:listen=PORT, tty:DEVICE, tcp:HOST:PORT, "
            "exec:COMMAND, pty or none)";
    return nullptr;
  }
  // A null line with an empty error means "none" to the caller, so a failure must carry some
  // message.
  if (!line && error.empty()) error = "cannot make line \"" + wiring + "\"";
  return line;
}

}  // namespace host
