// TCP for the lines: host:port texts, name lookup off the program thread, non-blocking
// connects over every address of a name, and listening sockets.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// "host", "host:port", "[v6addr]:port", "v6addr" (two colons or more, no port).
// False when the port is missing where required, not a number or out of range.
bool splitHostPort(const std::string& text, std::string& host, uint16_t& port,
                   int defaultPort);  // defaultPort < 0: the port is required

// Why a call did not connect.
enum class NetFailure { None, Refused, NoNetwork, NoHost, Other };
NetFailure classifyConnectError(int error);    // errno of connect()
NetFailure classifyResolveError(int gaiError); // getaddrinfo() result

class Connector {
 public:
  enum class State { Idle, Resolving, Connecting, Connected, Failed };
  Connector();
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  void start(const std::string& host, uint16_t port);
  void cancel();
  void service(uint64_t nowUs);
  State state() const { return state_; }
  NetFailure failure() const { return failure_; }
  // The connected socket (non-blocking, small buffers, keepalive: a far end that
  // vanishes is noticed in about two minutes); the caller owns it.
  int takeSocket();

 private:
  struct Lookup;
  void lookupDone();
  void tryNext();
  void checkConnect();
  void fail(NetFailure why);

  State state_ = State::Idle;
  NetFailure failure_ = NetFailure::None;
  std::shared_ptr<Lookup> lookup_;
  std::vector<std::vector<uint8_t>> addresses_;  // sockaddr bytes, in getaddrinfo order
  size_t next_ = 0;
  int fd_ = -1;
  bool sawRefused_ = false, sawOther_ = false;
  uint64_t lastCheckUs_ = 0;
};

// A listening socket on address:port (127.0.0.1 when address is empty); -1 with a
// message on failure. Non-blocking, close-on-exec.
int openListener(const std::string& address, uint16_t port, std::string& error);
// Accepts one pending connection (non-blocking, small buffers, keepalive) or returns -1.
int acceptConnection(int listenFd);

}  // namespace host
