// The virtual modem driven at its Line: arbitrary bytes typed as commands, with the
// program's signals (DTR, RTS, break, speed), the clock, and a caller on a local socket
// who rings, sends arbitrary (telnet) bytes once answered, reads and hangs up. Replies
// must stay bounded and every descriptor must be given back.
//
// Nothing may reach the network: the process may create only local (AF_UNIX, netlink)
// sockets, so every number the modem dials fails at once, and its dial table does not
// exist. The caller's socket is local too.
//
// Input: bytes are typed; 0xFF starts a control: 0xFF 0xFF types 0xFF, and
// 0xFF op [argument] is one of the controls below.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/host_backends.h"
#include "checks.h"
#include "host/lines/modem.h"

namespace {

using fuzzcheck::require;

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
#error "no system call filter for this architecture"
#endif

// socket() of any family but AF_UNIX and AF_NETLINK fails with EACCES, and so does
// every call made through another system-call ABI (32-bit compatibility), which the
// filter could not read.
void forbidNetworkSockets() {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
    std::perror("fuzz_modem_commands: cannot keep the modem off the network");
    std::exit(1);
  }
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe >= 0) {
    std::fprintf(stderr, "fuzz_modem_commands: network sockets still allowed\n");
    std::exit(1);
  }
}

// A listening socket with an address of its own (abstract, chosen by the kernel).
int openLocalListener(sockaddr_un& address, socklen_t& length) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  require(fd >= 0);
  sa_family_t family = AF_UNIX;
  require(bind(fd, reinterpret_cast<sockaddr*>(&family), sizeof family) == 0);
  require(listen(fd, 4) == 0);
  length = sizeof address;
  require(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
  return fd;
}

enum Control : uint8_t {
  kToggleDtr, kToggleRts, kToggleReading, kWait, kCall, kCallerSends, kCallerHangsUp,
  kBreak, kCallerReads, kSpeed, kControlCount
};

constexpr size_t kMaxReplyBytes = 1024;  // the modem keeps no more unread replies
constexpr const char* kNoDialTable = "/nonexistent/vortel-fuzz/DIALTAB.TXT";

struct Run {
  host::ModemLine& modem;
  uint64_t now = 1000000;
  bool dtr = true, rts = true, reading = true;
  int caller = -1;
  size_t callerSent = 0;

  void step() {
    now += 1000;
    modem.service(now);
    (void)modem.modemStatus();
    (void)modem.nextEventUs();
    if (reading) drain();
  }
  // What the program would read now: the unread replies, then data the caller sent.
  void drain() {
    size_t limit = kMaxReplyBytes + callerSent, taken = 0;
    while (modem.receive() >= 0) require(++taken <= limit);
  }
};

}  // namespace

// The C library's resolver keeps its state and name-server addresses per thread; a
// lookup thread still finishing its failed query when the leak check runs holds them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__res_context_send\nleak:__resolv_context_get\nleak:__res_vinit\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  forbidNetworkSockets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sockaddr_un address{};
  socklen_t addressLength = 0;
  int listener = openLocalListener(address, addressLength);
  {
    host::ModemLine modem(listener, kNoDialTable);
    Run run{modem};
    modem.setFormat(115200, 8, 'N', 1);
    modem.setModemControl(run.dtr, run.rts);
    for (size_t i = 0; i < size; ++i) {
      if (data[i] != 0xFF || i + 1 == size || data[i + 1] == 0xFF) {
        (void)modem.transmit(data[i]);
        if (data[i] == 0xFF) ++i;
        run.step();
        continue;
      }
      uint8_t op = data[++i] % kControlCount;
      uint8_t argument = i + 1 < size ? data[i + 1] : 0;
      switch (op) {
        case kToggleDtr: modem.setModemControl(run.dtr = !run.dtr, run.rts); break;
        case kToggleRts: modem.setModemControl(run.dtr, run.rts = !run.rts); break;
        case kToggleReading: run.reading = !run.reading; break;
        case kWait:  // up to about 5 s: guard times, rings, dial time limits
          run.now += uint64_t(argument) * 20000;
          ++i;
          break;
        case kCall:
          if (run.caller < 0) {
            run.caller = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            require(run.caller >= 0);
            if (connect(run.caller, reinterpret_cast<sockaddr*>(&address), addressLength) != 0) {
              close(run.caller);  // the modem's backlog is full
              run.caller = -1;
            }
          }
          break;
        case kCallerSends: {
          ++i;
          size_t count = std::min<size_t>(argument % 64, i + 1 < size ? size - i - 1 : 0);
          if (run.caller >= 0) {
            ssize_t sent = send(run.caller, data + i + 1, count, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) run.callerSent += static_cast<size_t>(sent);
          }
          i += count;
          break;
        }
        case kCallerHangsUp:
          if (run.caller >= 0) close(run.caller);
          run.caller = -1;
          break;
        case kBreak:
          modem.setBreak(true);
          modem.setBreak(false);
          break;
        case kCallerReads:
          if (run.caller >= 0) {
            uint8_t sink[512];
            while (recv(run.caller, sink, sizeof sink, MSG_DONTWAIT) > 0) {
            }
          }
          break;
        case kSpeed:
          modem.setFormat(uint32_t(argument) * 300, 8, 'N', 1);
          ++i;
          break;
      }
      run.step();
    }
    // The caller leaves and time runs on, so every call, ring and dial attempt ends.
    if (run.caller >= 0) close(run.caller);
    run.caller = -1;
    run.reading = true;
    for (int k = 0; k < 8; ++k) {
      run.now += 2000000;
      run.step();
    }
  }
  // Every socket, call and lookup descriptor is closed again; a name lookup's thread
  // gives its descriptor back when the failed lookup returns, soon after.
  for (int wait = 0;; ++wait) {
    int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    require(probe >= 0);
    close(probe);
    if (probe < 64) break;
    require(wait < 500);
    usleep(10000);
  }
  return 0;
}
