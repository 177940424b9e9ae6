// Idle CPU of vortel online and quiet: the program runs headless in this process, dials
// a loopback server through the virtual modem, and stays in the terminal while nothing
// arrives; the CPU the process uses over ten seconds of that is the figure.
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

int main() {
  char dirName[] = "/tmp/vortel-idle-XXXXXX";
  if (!mkdtemp(dirName)) return 1;
  std::string dir = dirName;
  uint16_t port = 0;
  int listenFd = listenOnLoopback(port);
  if (listenFd < 0) return 1;

  std::string keys = "{until Press any key}{wait 1100}x{until OK}ATDT127.0.0.1:" + std::to_string(port) +
                     "{Enter}{until Welcome}{wait " + std::to_string(int(kQuietSeconds * 1000) + 3000) +
                     "}{Alt-X}{until Exit from Vortel?}{Enter}{until Hang Up Modem?}{Enter}";
  std::ofstream(dir + "/keys.txt") << keys;

  double cpu = -1, wall = 1;
  std::thread server(serve, listenFd);
  std::thread meter([&] {
    while (!g_connected && !g_done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (g_done) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the CONNECT settles
    double c0 = bench::cpuSeconds(), w0 = wallSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(kQuietSeconds));
    cpu = bench::cpuSeconds() - c0;
    wall = wallSeconds() - w0;
  });

  std::vector<std::string> args = {"vortel", "--headless", "--home", dir, "--keys", dir + "/keys.txt",
                                   "--timeout", "60"};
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
    std::fprintf(stderr, "vortel_idle: the call did not connect (exit status %d)\n", status);
    return 1;
  }
  std::printf("vortel_idle: online and quiet for %.1f s: CPU %.3f%% of one core (goal <= 0.5%%); exit status %d\n",
              wall, 100.0 * cpu / wall, status);
  return status;
}
