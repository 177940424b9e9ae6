/*
 * Runs the vortel program headless in a prepared home directory with a script of keys, reads back
 * the screens it dumped, and plays the remote end of a call on a loopback TCP port.
 * VortelHome::run starts the program and waits for its end; dump then loads a named screen and its
 * attributes into a Dump, whose rows and columns count from 1. LoopbackPeer serves one connection
 * on its own thread and matches triggers against all bytes received so far, with the telnet
 * commands taken out. Its mutex guards those bytes and the trigger lists, which the test may
 * extend while the thread runs.
 */
#include "support/altkeys_vortel.h"

#include "support/harness_home.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace altkeys {

const char* const kStartKeys = "{until Press any key}{wait 1100} {until Alt-D}{until OK}";
// The second Enter is for the hang-up question, which follows the exit question only while online.
const char* const kExitKeys = "{Alt-X}{Enter}{wait 300}{Enter}";

std::string dialKeys(int port) {
  return "ATDT127.0.0.1:" + std::to_string(port) + "{Enter}{until CONNECT}{wait 200}";
}

// The glyph is a string, not a char, because a box-drawing character takes several bytes in UTF-8.
std::string repeated(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

namespace {

void writeFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Clips at column 80: text(1, 78, 10) gives columns 78 to 80. The row must exist in the dump.
std::string Dump::text(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count && c <= 80; ++c) out += cells[row - 1][c - 1];
  return out;
}

std::string Dump::screen() const {
  std::string out;
  for (int row = 1; row <= static_cast<int>(cells.size()); ++row) out += text(row) + "\n";
  return out;
}

// Returns the first column where the text starts, or 0 if the row lacks it. It steps by cells, so
// a multibyte frame glyph before the text counts as one column.
int Dump::column(int row, const std::string& text) const {
  for (int col = 1; col <= 80; ++col)
    if (this->text(row, col, 80).rfind(text, 0) == 0) return col;
  return 0;
}

// Looks in row 14 only and gives -1 when the text is not there.
int Dump::messageAttr(const std::string& text) const {
  int col = column(14, text);
  return col ? attr(col, 14) : -1;
}

// Reads the cell three columns left of the text. The test for more than 3 covers both a missing
// text (0) and a text too near the edge; at column 4 it reads column 1.
int Dump::messageFrameAttr(const std::string& text) const {
  int col = column(14, text);
  return col > 3 ? attr(col - 3, 14) : -1;
}

VortelHome::VortelHome() {
  setConfigDefaults(config_, "");
  // With this on, the dial screen would reopen after a call and take keys meant for the terminal.
  config_.dialScreenAfterCalls = 0;
}

// Returns the program's exit code, or -1 if it could not be forked, was ended by a signal or
// overran the deadline. Codes 126 and 127 come from the child before the program runs: failed
// setup and failed exec. The program's output is left in diagnostics_.
int VortelHome::run(const std::string& keys, const std::vector<std::string>& options, int timeoutSeconds) {
  harness::prepareHome(path_, config_);
  writeFile(file("keys"), keys.data(), keys.size());
  std::vector<std::string> args = {"vortel"};
  args.insert(args.end(), options.begin(), options.end());
  for (const char* a : {"--headless", "--home"}) args.push_back(a);
  args.push_back(path_);
  args.push_back("--keys");
  args.push_back(file("keys"));
  args.push_back("--screen");
  args.push_back(file("final"));
  args.push_back("--attrs");
  args.push_back(file("final.attrs"));
  args.push_back("--timeout");
  args.push_back(std::to_string(timeoutSeconds));
  const std::string program = std::string(VORTEL_BIN_DIR) + "/vortel";
  const std::string errors = file("stderr.txt");

  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The child leaves by _exit, so it neither flushes stdio buffers copied from the test process
    // nor runs its exit handlers.
    if (chdir(path_.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(err, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Ten seconds beyond the program's own limit, so the program normally gets to stop by itself
  // before it is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds + 10);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // The dump file's existence shows that the key script has reached that point. Clearing signal_
    // makes this a single shot, for later runs too.
    if (signal_ != 0 && access(file(signalDump_).c_str(), F_OK) == 0) {
      kill(child, signal_);
      signal_ = 0;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The killed child must still be waited for, or it would stay as a zombie.
      waitpid(child, &status, 0);
      diagnostics_ = readFile(errors);
      return -1;
    }
    usleep(20000);
  }
  diagnostics_ = readFile(errors);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Dump VortelHome::dump(const std::string& name) const {
  Dump d;
  for (const std::string& row : textfiles::lines(readFile(file(name)))) d.cells.push_back(textfiles::glyphs(row));
  for (const std::string& row : textfiles::lines(readFile(file(name + ".attrs"))))
    d.attrs.push_back(textfiles::attributes(row));
  return d;
}

// Keeps only the data: FF FB 01 41 gives "A", and a doubled FF gives one FF byte.
std::string withoutTelnet(const std::string& raw) {
  constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    auto c = static_cast<unsigned char>(raw[i]);
    if (c != kIac) {
      out += raw[i];
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == 0) ++i;  // CR NUL is a bare CR
      continue;
    }
    // A command cut off at the end is dropped for now; callers filter the whole raw stream again,
    // so it is seen complete once the rest has arrived.
    if (i + 1 >= raw.size()) break;
    auto command = static_cast<unsigned char>(raw[++i]);
    if (command == kIac) {
      out += raw[i];
    } else if (command >= kWill && command <= kDont) {
      ++i;  // the option byte
    } else if (command == kSb) {
      while (i + 1 < raw.size() && !(static_cast<unsigned char>(raw[i]) == kIac && static_cast<unsigned char>(raw[i + 1]) == kSe)) ++i;
      // The scan stops on the IAC before SE; this steps onto SE, and the outer loop steps past it.
      ++i;
    }
  }
  return out;
}

LoopbackPeer::LoopbackPeer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one and getsockname reports it.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listenFd_, 1) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no loopback listener");
  port_ = ntohs(a.sin_port);
  // Started last: the socket already listens, so a caller can connect as soon as the constructor
  // returns.
  thread_ = std::thread([this] { serve(); });
}

LoopbackPeer::~LoopbackPeer() {
  stop_ = true;
  // The thread sees stop_ after a poll of at most 50 ms, but a running hand-over has to return
  // first. The listening socket is closed after the join because the thread uses it.
  if (thread_.joinable()) thread_.join();
  close(listenFd_);
}

void LoopbackPeer::answer(const std::string& trigger, const std::string& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.emplace_back(trigger, reply);
}

// The function runs once, on the peer's thread. Bytes it reads from the socket itself do not
// appear in raw() or data().
void LoopbackPeer::handOver(const std::string& trigger, std::function<void(int fd)> run) {
  std::lock_guard<std::mutex> lock(mutex_);
  handOvers_.emplace_back(trigger, std::move(run));
}

std::string LoopbackPeer::raw() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return raw_;
}

std::string LoopbackPeer::data() const { return withoutTelnet(raw()); }

void LoopbackPeer::serve() {
  int fd = -1;
  while (!stop_ && fd < 0) {
    pollfd p{listenFd_, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) fd = accept(listenFd_, nullptr, nullptr);
  }
  std::vector<bool> sent, handedOver;
  char buffer[4096];
  // Triggers are looked at on connection (an empty one fires at once, even on a raw
  // line where the caller sends nothing first) and after every read.
  while (!stop_ && fd >= 0) {
    // Due work is copied out under the lock and done after it is released, so a long transfer does
    // not block the test's calls, and a hand-over can call the peer's methods without deadlock.
    std::vector<std::string> replies;
    std::vector<std::function<void(int)>> runs;
    bool handOverPending = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::string received = withoutTelnet(raw_);
      // Entries added since the last turn get a false flag, while those already fired keep theirs.
      sent.resize(answers_.size(), false);
      for (size_t i = 0; i < answers_.size(); ++i) {
        if (sent[i] || received.find(answers_[i].first) == std::string::npos) continue;
        sent[i] = true;
        replies.push_back(answers_[i].second);
      }
      handedOver.resize(handOvers_.size(), false);
      for (size_t i = 0; i < handOvers_.size(); ++i) {
        if (handedOver[i] || received.find(handOvers_[i].first) == std::string::npos) continue;
        handedOver[i] = true;
        runs.push_back(handOvers_[i].second);
      }
      for (size_t i = 0; i < handOvers_.size(); ++i) handOverPending |= !handedOver[i];
    }
    for (const std::string& reply : replies)
      for (size_t off = 0; off < reply.size();) {
        // A write may take only part of the reply, so the rest is sent from the new offset.
        ssize_t w = write(fd, reply.data() + off, reply.size() - off);
        if (w <= 0) break;
        off += static_cast<size_t>(w);
      }
    for (const auto& run : runs) run(fd);

    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    // While a hand-over waits for its trigger, bytes are read one at a time: what the
    // caller sends right after the trigger (a receiver's first 'C') is the program's.
    ssize_t n = read(fd, buffer, handOverPending ? 1 : sizeof buffer);
    // Zero means that the caller closed the connection; a read error is treated the same way.
    if (n <= 0) {
      closed_ = true;
      break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    raw_.append(buffer, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
}

}  // namespace altkeys
