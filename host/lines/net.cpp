/*
 * Splits host:port texts, resolves names and opens call and listening sockets. A Connector is
 * advanced by repeated service() calls: start() sends a numeric address straight to tryNext() and
 * leaves a name to a detached thread, whose result lookupDone() collects. tryNext() and
 * checkConnect() then work through the addresses until one connects or none is left. The outcome
 * stays in state_ and failure_, and takeSocket() hands the connected descriptor over. The
 * sawRefused_ and sawOther_ flags carry the reasons of failed attempts forward to the final
 * verdict.
 */
#include "host/lines/net.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/lines/channel.h"
#include "host/poller.h"

namespace host {

namespace {

// A far end that vanishes without closing (power loss, a dropped route) is noticed in
// about two minutes: probes after 60 s of silence, one every 10 s, the sixth unanswered
// one ends the call; data left unacknowledged for 120 s ends it as well.
constexpr int kKeepIdleSeconds = 60, kKeepIntervalSeconds = 10, kKeepProbes = 6;
// Equal to the keepalive limit: 60 s idle plus 6 probes at 10 s is 120 s.
constexpr unsigned kUnacknowledgedMs = 120000;

// Every call's socket: small buffers, as on a serial line, and keepalive.
void prepareCallSocket(int fd) {
  shrinkSocketBuffers(fd);
  int on = 1, idle = kKeepIdleSeconds, interval = kKeepIntervalSeconds, probes = kKeepProbes;
  unsigned unacknowledged = kUnacknowledgedMs;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
}

}  // namespace

// On false, host may already have been overwritten; port is written only on success. A colon with
// nothing after it is refused even when there is a default port.
bool splitHostPort(const std::string& text, std::string& host, uint16_t& port,
                   int defaultPort) {
  std::string portText;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
      if (portText.empty()) return false;
    }
  } else {
    size_t colon = text.rfind(':');
    // First and last colon coincide only when there is exactly one. "bbs:23" splits into "bbs" and
    // 23, while "::1" stays whole as the host; an IPv6 address with a port needs the brackets.
    if (colon != std::string::npos && text.find(':') == colon) {
      host = text.substr(0, colon);
      portText = text.substr(colon + 1);
      if (portText.empty()) return false;
    } else {
      host = text;  // no colon, or a bare IPv6 address
    }
  }
  if (host.empty()) return false;
  if (portText.empty()) {
    if (defaultPort < 0) return false;
    port = static_cast<uint16_t>(defaultPort);
    return true;
  }
  // Five digits keep value at 99999 or less, so it cannot overflow before the range check. "00023"
  // passes as 23.
  if (portText.size() > 5) return false;
  unsigned value = 0;
  for (char c : portText) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

NetFailure classifyConnectError(int error) {
  switch (error) {
    case 0: return NetFailure::None;
    case ECONNREFUSED: return NetFailure::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENONET:
    case EADDRNOTAVAIL: return NetFailure::NoNetwork;
    // ETIMEDOUT ends here too, so a silent far end counts as Other, not as a missing network.
    default: return NetFailure::Other;
  }
}

NetFailure classifyResolveError(int gaiError) {
  switch (gaiError) {
    case 0: return NetFailure::None;
    case EAI_AGAIN: return NetFailure::NoNetwork;  // no name server reachable
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_FAIL:
    case EAI_ADDRFAMILY: return NetFailure::NoHost;
    default: return NetFailure::Other;
  }
}

namespace {

// Checked before a thread is spent on a lookup: a mistyped IPv6 address, for instance, still
// contains ':' and fails at once as NoHost.
bool plausibleHostName(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_')
      return false;
  }
  return true;
}

// The bytes are copied because the list is freed right afterwards; each vector's size doubles as
// the address length that connect() and bind() need.
void collect(addrinfo* list, std::vector<std::vector<uint8_t>>& out) {
  for (addrinfo* a = list; a; a = a->ai_next) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(a->ai_addr);
    out.emplace_back(p, p + a->ai_addrlen);
  }
}

int lookUp(const std::string& host, uint16_t port, int flags,
           std::vector<std::vector<uint8_t>>& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port is already a number, so no service name is looked up. With AI_NUMERICHOST added, no
  // name server is asked either, which lets start() and openListener() call this directly.
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
  if (rc == 0) {
    collect(list, out);
    freeaddrinfo(list);
  }
  return rc;
}

}  // namespace

// A name lookup runs on its own thread, because getaddrinfo() blocks; it signals an
// eventfd the poller watches. The thread keeps the state alive if the call is abandoned.
struct Connector::Lookup {
  // Guards gaiError and addresses without a lock: the thread writes them before its release store,
  // and service() reads them only after an acquire load has seen true.
  std::atomic<bool> done{false};
  int gaiError = 0;
  std::vector<std::vector<uint8_t>> addresses;
  int eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ~Lookup() {
    if (eventFd >= 0) ::close(eventFd);
  }
};

Connector::Connector() = default;
Connector::~Connector() { cancel(); }

void Connector::start(const std::string& host, uint16_t port) {
  cancel();
  failure_ = NetFailure::None;
  sawRefused_ = sawOther_ = false;
  addresses_.clear();
  next_ = 0;
  int rc = lookUp(host, port, AI_NUMERICHOST, addresses_);
  if (rc == 0) {
    tryNext();
    return;
  }
  if (!plausibleHostName(host)) {
    fail(NetFailure::NoHost);
    return;
  }
  auto lookup = std::make_shared<Lookup>();
  if (lookup->eventFd < 0) {
    fail(NetFailure::Other);
    return;
  }
  lookup_ = lookup;
  state_ = State::Resolving;
  watchDescriptor(lookup->eventFd, true, false);
  // The lambda holds copies and the shared Lookup but not the Connector, which may therefore be
  // destroyed while getaddrinfo() is still running.
  std::thread([lookup, host, port] {
    lookup->gaiError = lookUp(host, port, 0, lookup->addresses);
    // Set before the eventfd is written, so a poller woken by it finds the result ready.
    lookup->done.store(true, std::memory_order_release);
    uint64_t one = 1;
    ssize_t ignored = write(lookup->eventFd, &one, sizeof one);
    (void)ignored;
  }).detach();
}

// Descriptors are unwatched before they are closed, since the system may give the same number to
// the next socket. An abandoned lookup thread runs on, and its result is dropped with the last
// reference.
void Connector::cancel() {
  if (lookup_) {
    unwatchDescriptor(lookup_->eventFd);
    lookup_.reset();
  }
  if (fd_ >= 0) {
    unwatchDescriptor(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  state_ = State::Idle;
}

// Clearing fd_ keeps a later cancel() from closing a socket that now belongs to the caller. A
// second call returns -1.
int Connector::takeSocket() {
  if (state_ != State::Connected) return -1;
  int fd = fd_;
  fd_ = -1;
  state_ = State::Idle;
  return fd;
}

void Connector::service(uint64_t nowUs) {
  if (state_ == State::Resolving && lookup_->done.load(std::memory_order_acquire)) {
    lookupDone();
  } else if (state_ == State::Connecting && nowUs - lastCheckUs_ >= 1000) {
    lastCheckUs_ = nowUs;
    checkConnect();
  }
}

void Connector::lookupDone() {
  // Must come before the reset below, which may close the eventfd.
  unwatchDescriptor(lookup_->eventFd);
  int rc = lookup_->gaiError;
  addresses_ = std::move(lookup_->addresses);
  lookup_.reset();
  if (rc != 0) {
    fail(classifyResolveError(rc));
    return;
  }
  tryNext();
}

// Continues from next_, so checkConnect() can call it again after a failure and get the following
// address. It leaves the state Connected, Connecting or Failed.
void Connector::tryNext() {
  while (next_ < addresses_.size()) {
    const auto& addr = addresses_[next_++];
    const sockaddr* sa = reinterpret_cast<const sockaddr*>(addr.data());
    int fd = socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      sawOther_ = true;
      continue;
    }
    prepareCallSocket(fd);
    if (connect(fd, sa, static_cast<socklen_t>(addr.size())) == 0) {
      fd_ = fd;
      state_ = State::Connected;
      return;
    }
    if (errno == EINPROGRESS) {
      fd_ = fd;
      state_ = State::Connecting;
      lastCheckUs_ = 0;
      watchDescriptor(fd, false, true);
      return;
    }
    // errno is read before close() can change it.
    NetFailure why = classifyConnectError(errno);
    ::close(fd);
    if (why == NetFailure::Refused) sawRefused_ = true;
    else if (why != NetFailure::NoNetwork) sawOther_ = true;
  }
  // A refusal from any address means someone is there; no network only when every
  // address was unreachable.
  if (sawRefused_) fail(NetFailure::Refused);
  else if (sawOther_ || addresses_.empty()) fail(NetFailure::Other);
  else fail(NetFailure::NoNetwork);
}

void Connector::checkConnect() {
  // A zero timeout never waits. A failed connect also makes poll() report the socket, so SO_ERROR
  // has to tell success from failure.
  pollfd p{fd_, POLLOUT, 0};
  if (poll(&p, 1, 0) <= 0) return;
  int error = 0;
  socklen_t len = sizeof error;
  getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len);
  // Needed on success as well, because takeSocket() gives the descriptor away.
  unwatchDescriptor(fd_);
  if (error == 0) {
    state_ = State::Connected;
    return;
  }
  ::close(fd_);
  fd_ = -1;
  NetFailure why = classifyConnectError(error);
  if (why == NetFailure::Refused) sawRefused_ = true;
  else if (why != NetFailure::NoNetwork) sawOther_ = true;
  tryNext();
}

// Callers arrive with fd_ at -1, so there is no socket to close here.
void Connector::fail(NetFailure why) {
  state_ = State::Failed;
  failure_ = why;
}

// Only numeric addresses are taken: "localhost" yields the error message, not a blocking lookup.
int openListener(const std::string& address, uint16_t port, std::string& error) {
  std::vector<std::vector<uint8_t>> addrs;
  std::string host = address.empty() ? "127.0.0.1" : address;
  int rc = lookUp(host, port, AI_NUMERICHOST | AI_PASSIVE, addrs);
  if (rc != 0 || addrs.empty()) {
    error = "not a numeric address: " + host;
    return -1;
  }
  const sockaddr* sa = reinterpret_cast<const sockaddr*>(addrs[0].data());
  int fd = socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  int on = 1;
  // Lets a restarted program bind the port while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  shrinkSocketBuffers(fd);  // accepted sockets inherit the sizes
  if (bind(fd, sa, static_cast<socklen_t>(addrs[0].size())) != 0 || listen(fd, 4) != 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " +
            std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is
// requested again here.
int acceptConnection(int listenFd) {
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd >= 0) prepareCallSocket(fd);
  return fd;
}

}  // namespace host
