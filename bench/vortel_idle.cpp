// Idle CPU and wake-ups of vortel while it waits: the program runs headless in this
// process. Online (the default): it dials a loopback server through the virtual modem
// and stays in the terminal while nothing arrives. The other waits, each measured over
// ten seconds of it: the splash, a script's WAITFOR, PAUSE or PORTGET (started with -J,
// no carrier), and the timed-event wait with its floating notices (-T). Wake-ups are
// the times the program's thread was scheduled in.
//
//   vortel_idle [online|splash|waitfor|pause|portget|notice]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "host/platform.h"
#include "shell/run_vortel.h"

namespace {

constexpr double kQuietSeconds = 10;

// Times the program's thread (the process's main thread) was scheduled in: its wake-ups.
long programWakeUps() {
  std::ifstream schedstat("/proc/self/task/" + std::to_string(getpid()) + "/schedstat");
  unsigned long long runNs = 0, waitNs = 0;
  long slices = 0;
  schedstat >> runNs >> waitNs >> slices;
  return slices;
}

struct Wait {
  const char* name;
  const char* script;      // LOGON.SCP, run with -Jlogon; nullptr for none
  const char* option;      // one more command-line option, or nullptr
  const char* keys;        // the key script, ended by --timeout after the measurement
  double startAfter;       // seconds from the start of the run to the measurement
};

constexpr Wait kWaits[] = {
    {"splash", nullptr, nullptr, "{until Press any key}{wait 16000}x", 2.5},
    {"waitfor", "IGNORECD(\"Y\")\nWAITFOR(999,\"never\")\n", "-Jlogon", "{until Press any key}{wait 1100}x", 8},
    {"pause", "IGNORECD(\"Y\")\nPAUSE(999)\n", "-Jlogon", "{until Press any key}{wait 1100}x", 8},
    {"portget", "IGNORECD(\"Y\")\nPORTGET(S0,20,999)\n", "-Jlogon", "{until Press any key}{wait 1100}x", 8},
    {"notice", nullptr, "-T23:59", "{until Press any key}{wait 1100}x", 8},
};

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int listenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return -1;
  port = ntohs(address.sin_port);
  return fd;
}

std::atomic<bool> g_connected{false}, g_done{false};

// Accepts the call, greets, then stays silent (draining whatever arrives) until the end.
void serve(int listenFd) {
  pollfd p{listenFd, POLLIN, 0};
  if (poll(&p, 1, 30000) <= 0) return;
  int fd = accept(listenFd, nullptr, nullptr);
  if (fd < 0) return;
  const char greeting[] = "Welcome\r\n";
  if (write(fd, greeting, sizeof greeting - 1) < 0) return;
  g_connected = true;
  char buffer[512];
  while (!g_done) {
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 200) > 0 && read(fd, buffer, sizeof buffer) <= 0) break;
  }
  close(fd);
}

}  // namespace

int main(int argc0, char** argv0) {
  std::string mode = argc0 > 1 ? argv0[1] : "online";
  const Wait* wait = nullptr;
  for (const Wait& w : kWaits)
    if (mode == w.name) wait = &w;
  if (!wait && mode != "online") {
    std::fprintf(stderr, "usage: vortel_idle [online|splash|waitfor|pause|portget|notice]\n");
    return 2;
  }
  char dirName[] = "/tmp/vortel-idle-XXXXXX";
  if (!mkdtemp(dirName)) return 1;
  std::string dir = dirName;
  uint16_t port = 0;
  int listenFd = listenOnLoopback(port);
  if (listenFd < 0) return 1;

  std::string keys = "{until Press any key}{wait 1100}x{until OK}ATDT127.0.0.1:" + std::to_string(port) +
                     "{Enter}{until Welcome}{wait " + std::to_string(int(kQuietSeconds * 1000) + 3000) +
                     "}{Alt-X}{until Exit from Vortel?}{Enter}{until Hang Up Modem?}{Enter}";
  if (wait) {
    keys = wait->keys;
    if (wait->script) std::ofstream(dir + "/LOGON.SCP") << wait->script;
  }
  std::ofstream(dir + "/keys.txt") << keys;

  double cpu = -1, wall = 1;
  long wakeUps = 0;
  std::thread server(serve, listenFd);
  std::thread meter([&] {
    if (wait) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait->startAfter));
    } else {
      while (!g_connected && !g_done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (g_done) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the CONNECT settles
    }
    double c0 = bench::cpuSeconds(), w0 = wallSeconds();
    long k0 = programWakeUps();
    std::this_thread::sleep_for(std::chrono::duration<double>(kQuietSeconds));
    if (g_done) return;
    cpu = bench::cpuSeconds() - c0;
    wall = wallSeconds() - w0;
    wakeUps = programWakeUps() - k0;
    // The waits other than online end by the run's time limit, which ends the process.
    if (wait) {
      std::printf("vortel_idle: %s for %.1f s: CPU %.3f%% of one core, %.2f wake-ups per second\n", wait->name,
                  wall, 100.0 * cpu / wall, double(wakeUps) / wall);
      std::fflush(stdout);
    }
  });

  std::vector<std::string> args = {"vortel", "--headless", "--home", dir, "--keys", dir + "/keys.txt",
                                   "--timeout", wait ? std::to_string(int(wait->startAfter + kQuietSeconds) + 3) : "60"};
  if (wait && wait->option) args.push_back(wait->option);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  int status = 0;
  if (host::startPlatform(argc, argv.data(), status)) {
    argv[0] = const_cast<char*>(host::dosProgramPath(nullptr));
    status = runVortel(argc, argv.data());
  }
  g_done = true;
  meter.join();
  server.join();
  close(listenFd);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  if (cpu < 0) {
    std::fprintf(stderr, "vortel_idle: %s (exit status %d)\n",
                 wait ? "the run ended before the measurement did" : "the call did not connect", status);
    return 1;
  }
  if (!wait)
    std::printf("vortel_idle: online and quiet for %.1f s: CPU %.3f%% of one core, %.2f wake-ups per second; exit status %d\n",
                wall, 100.0 * cpu / wall, double(wakeUps) / wall, status);
  return wait ? 0 : status;
}
