// linesim: a simulated serial line between two programs, for interop, noise and
// efficiency runs. Each direction moves bytes at the bit rate (10 bits a character, as
// 8-N-1), arrives after the one-way latency, and may flip bits, drop bytes or turn a run
// of bytes into garbage, all drawn from a seeded generator. At the end it prints one
// line: elapsed time and the bytes each way.
//
//   linesim [options] -- PROGRAM [ARGS...]   side A is linesim's own stdin/stdout (the
//                                            far end of an exec: line), side B PROGRAM
//   linesim [options] --a 'CMD' --b 'CMD'    two shell commands joined to each other
//
// Options: --rate BPS (115200; 0 = no limit)  --latency-ms MS (0)  --ber P (0)
//          --drop P (per byte, 0)  --burst P (chance per byte of an error burst, 0)
//          --burst-len N (16)  --seed N (1)  --report FILE (else standard error)
//          --timeout S (0 = none: then the run ends when the sides are done)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double rate = 115200;
  double latencyMs = 0;
  double ber = 0, drop = 0, burst = 0;
  int burstLength = 16;
  uint64_t seed = 1;
  std::string report;
  double timeout = 0;
  std::string commandA, commandB;
  std::vector<char*> programB;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "linesim: %s\nusage: linesim [options] -- PROGRAM [ARGS...]\n"
                       "       linesim [options] --a 'CMD' --b 'CMD'\n", why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      for (int j = i + 1; j < argc; ++j) o.programB.push_back(argv[j]);
      break;
    }
    if (i + 1 >= argc) usage(("missing value for " + a).c_str());
    const char* v = argv[++i];
    if (a == "--rate") o.rate = std::atof(v);
    else if (a == "--latency-ms") o.latencyMs = std::atof(v);
    else if (a == "--ber") o.ber = std::atof(v);
    else if (a == "--drop") o.drop = std::atof(v);
    else if (a == "--burst") o.burst = std::atof(v);
    else if (a == "--burst-len") o.burstLength = std::atoi(v);
    else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
    else if (a == "--report") o.report = v;
    else if (a == "--timeout") o.timeout = std::atof(v);
    else if (a == "--a") o.commandA = v;
    else if (a == "--b") o.commandB = v;
    else usage(("unknown option " + a).c_str());
  }
  if (o.programB.empty() && o.commandB.empty()) usage("no program for side B");
  return o;
}

// A child with its stdin and stdout on pipes; the pipes are kept small, as the buffers
// of a serial line are.
struct Child {
  pid_t pid = -1;
  int in = -1;   // we write its stdin
  int out = -1;  // we read its stdout
  int status = -1;
};

Child spawn(const std::string& command, const std::vector<char*>& program) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
    std::perror("linesim: pipe");
    std::exit(2);
  }
  fcntl(toChild[1], F_SETPIPE_SZ, 4096);
  fcntl(fromChild[1], F_SETPIPE_SZ, 4096);
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);
    signal(SIGPIPE, SIG_DFL);
    if (!command.empty()) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    } else {
      std::vector<char*> argv = program;
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
    }
    std::perror("linesim: exec");
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  c.in = toChild[1];
  c.out = fromChild[0];
  fcntl(c.in, F_SETFL, O_NONBLOCK);
  fcntl(c.out, F_SETFL, O_NONBLOCK);
  return c;
}

// One direction of the line.
struct Direction {
  int from = -1, to = -1;          // read end of the sender, write end of the receiver
  bool senderOpen = true;
  std::deque<std::pair<double, uint8_t>> inFlight;  // arrival time (s), byte
  double lineFreeAt = 0;           // when the transmitter finishes its last character
  std::mt19937_64 random;
  double bitsToNextError = 0;
  int burstLeft = 0;
  uint64_t sent = 0, delivered = 0, flipped = 0, dropped = 0, garbled = 0;
};

double drawGap(Direction& d, double p) {
  if (p <= 0) return INFINITY;
  std::exponential_distribution<double> gap(p);
  return gap(d.random);
}

// Puts one byte on the wire at time `now`, with the line's noise.
void transmit(Direction& d, const Options& o, double now, uint8_t byte) {
  ++d.sent;
  double characterTime = o.rate > 0 ? 10.0 / o.rate : 0;
  double departs = std::max(now, d.lineFreeAt) + characterTime;
  d.lineFreeAt = departs;
  std::uniform_real_distribution<double> unit(0, 1);
  if (d.burstLeft > 0) {
    --d.burstLeft;
    byte = static_cast<uint8_t>(d.random());
    ++d.garbled;
  } else if (o.burst > 0 && unit(d.random) < o.burst) {
    d.burstLeft = o.burstLength - 1;
    byte = static_cast<uint8_t>(d.random());
    ++d.garbled;
  }
  // Bit errors over the character's 10 line bits: a hit on a data bit flips it, a hit on
  // the start or stop bit garbles the whole character.
  double bits = 10;
  while (d.bitsToNextError < bits) {
    int bit = static_cast<int>(d.bitsToNextError);
    if (bit >= 1 && bit <= 8) byte ^= static_cast<uint8_t>(1u << (bit - 1));
    else byte = static_cast<uint8_t>(d.random());
    ++d.flipped;
    bits -= d.bitsToNextError;
    d.bitsToNextError = drawGap(d, o.ber);
  }
  d.bitsToNextError -= bits;
  if (o.drop > 0 && unit(d.random) < o.drop) {
    ++d.dropped;
    return;
  }
  d.inFlight.emplace_back(departs + o.latencyMs / 1000.0, byte);
}

bool setNonBlocking(int fd) { return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0; }

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  signal(SIGPIPE, SIG_IGN);
  Child a, b;
  int aRead = 0, aWrite = 1;  // side A's bytes come from here; its bytes go there
  if (!o.commandA.empty()) {
    a = spawn(o.commandA, {});
    aRead = a.out;
    aWrite = a.in;
  } else {
    setNonBlocking(0);
    setNonBlocking(1);
  }
  b = spawn(o.commandB, o.programB);

  Direction ab, ba;
  ab.from = aRead;
  ab.to = b.in;
  ba.from = b.out;
  ba.to = aWrite;
  ab.random.seed(o.seed * 2 + 1);
  ba.random.seed(o.seed * 2 + 2);
  ab.bitsToNextError = drawGap(ab, o.ber);
  ba.bitsToNextError = drawGap(ba, o.ber);

  const auto start = Clock::now();
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  // The line takes a new byte from a sender only while the transmitter is nearly idle,
  // so a sender is held back by the line as by a UART, not by an endless buffer.
  const double lookAhead = o.rate > 0 ? 16 * 10.0 / o.rate : 0;
  bool aDone = false, bDone = false;   // child exited (or side A's input ended)
  double endAt = -1;

  for (;;) {
    double t = now();
    if (o.timeout > 0 && t > o.timeout) break;
    // Reap children.
    for (Child* c : {&a, &b}) {
      if (c->pid > 0 && c->status < 0) {
        int status;
        if (waitpid(c->pid, &status, WNOHANG) == c->pid) c->status = status;
      }
    }
    if (a.pid > 0 && a.status >= 0) aDone = true;
    if (b.status >= 0) bDone = true;

    // Deliver what has arrived.
    for (Direction* d : {&ab, &ba}) {
      std::vector<uint8_t> out;
      for (auto& [at, byte] : d->inFlight) {
        if (at > t) break;
        out.push_back(byte);
      }
      if (!out.empty() && d->to >= 0) {
        ssize_t n = write(d->to, out.data(), out.size());
        if (n > 0) {
          d->inFlight.erase(d->inFlight.begin(), d->inFlight.begin() + n);
          d->delivered += static_cast<uint64_t>(n);
        } else if (n < 0 && errno == EPIPE) {
          d->inFlight.clear();
          close(d->to);
          d->to = -1;
        }
      }
    }

    // Take new bytes from the senders.
    for (Direction* d : {&ab, &ba}) {
      if (!d->senderOpen) continue;
      while (d->lineFreeAt - t < lookAhead || o.rate <= 0) {
        uint8_t buffer[64];
        size_t room = o.rate > 0 ? 1 : sizeof buffer;
        ssize_t n = read(d->from, buffer, room);
        if (n > 0) {
          for (ssize_t i = 0; i < n; ++i) transmit(*d, o, t, buffer[i]);
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) d->senderOpen = false;
        break;
      }
    }

    // The end: a side is finished when its program has exited (side A of an exec: line
    // counts as finished), its output has been read to the end and delivered.
    bool bFinished = bDone && !ba.senderOpen && ba.inFlight.empty();
    bool aFinished = a.pid < 0 || (aDone && !ab.senderOpen && ab.inFlight.empty());
    if (bFinished && aFinished) break;
    // Children gone but a pipe still held open (by a grandchild): give it a second.
    if (bDone && (a.pid < 0 || aDone)) {
      if (endAt < 0) endAt = t + 1;
      if (t >= endAt) break;
    }
    // One side done: the other gets its remaining bytes and then end of input.
    bool inputGone = a.pid < 0 && !ab.senderOpen;  // vortel closed the line
    if ((inputGone || aDone) && ab.inFlight.empty() && !ab.senderOpen && b.in >= 0) {
      close(b.in);
      b.in = ab.to = -1;
    }
    if (bDone && a.pid > 0 && ba.inFlight.empty() && !ba.senderOpen && a.in >= 0) {
      close(a.in);
      a.in = ba.to = -1;
    }

    // Sleep until a sender has bytes, a byte arrives, or a timer.
    double wake = 0.05;
    for (Direction* d : {&ab, &ba}) {
      if (!d->inFlight.empty()) wake = std::min(wake, std::max(0.0, d->inFlight.front().first - t));
      if (d->senderOpen && d->lineFreeAt - t >= lookAhead) wake = std::min(wake, d->lineFreeAt - t - lookAhead);
    }
    std::vector<pollfd> fds;
    for (Direction* d : {&ab, &ba}) {
      if (d->senderOpen && d->lineFreeAt - t < lookAhead) fds.push_back({d->from, POLLIN, 0});
      if (!d->inFlight.empty() && d->inFlight.front().first <= t && d->to >= 0) fds.push_back({d->to, POLLOUT, 0});
    }
    // Microsecond timeouts: a millisecond granularity would add up to a millisecond to
    // every byte's delivery.
    if (wake < 0) wake = 0;
    struct timespec ts{static_cast<time_t>(wake), static_cast<long>((wake - std::floor(wake)) * 1e9)};
    if (!fds.empty() || wake > 0) ppoll(fds.data(), fds.size(), &ts, nullptr);
  }

  double elapsed = now();
  for (Child* c : {&a, &b}) {
    if (c->pid > 0 && c->status < 0) {
      kill(c->pid, SIGTERM);
      waitpid(c->pid, &c->status, 0);
    }
  }
  FILE* report = o.report.empty() ? stderr : std::fopen(o.report.c_str(), "w");
  if (!report) report = stderr;
  std::fprintf(report,
               "linesim elapsed_s=%.3f a_to_b=%llu b_to_a=%llu a_to_b_flipped=%llu a_to_b_dropped=%llu "
               "a_to_b_garbled=%llu b_to_a_flipped=%llu b_to_a_dropped=%llu b_to_a_garbled=%llu "
               "status_a=%d status_b=%d\n",
               elapsed, static_cast<unsigned long long>(ab.delivered), static_cast<unsigned long long>(ba.delivered),
               static_cast<unsigned long long>(ab.flipped), static_cast<unsigned long long>(ab.dropped),
               static_cast<unsigned long long>(ab.garbled), static_cast<unsigned long long>(ba.flipped),
               static_cast<unsigned long long>(ba.dropped), static_cast<unsigned long long>(ba.garbled),
               a.pid > 0 && WIFEXITED(a.status) ? WEXITSTATUS(a.status) : -1,
               WIFEXITED(b.status) ? WEXITSTATUS(b.status) : -1);
  if (report != stderr) std::fclose(report);
  int sb = WIFEXITED(b.status) ? WEXITSTATUS(b.status) : 1;
  int sa = a.pid > 0 ? (WIFEXITED(a.status) ? WEXITSTATUS(a.status) : 1) : 0;
  return sa != 0 ? sa : sb;
}
