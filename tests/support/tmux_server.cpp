/*
 * Each tmux call is a shell command built by command() with the same socket name, so the calls and
 * the final clean-up reach the same private server.
 */
#include "support/tmux_server.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "support/text_files.h"

namespace testsupport {

TmuxServer::TmuxServer(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The process id separates programs running at once, the counter the objects within one.
  socket_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

TmuxServer::~TmuxServer() {
  // Asked before kill-server, as afterwards no server is left to answer.
  std::string path = textfiles::commandOutput(command("display -p '#{socket_path}' 2>/dev/null"));
  while (!path.empty() && path.back() == '\n') path.pop_back();
  run("kill-server 2>/dev/null");
  if (!path.empty()) std::remove(path.c_str());  // tmux leaves its socket behind
}

std::string TmuxServer::command(const std::string& args) const {
  return "tmux -L " + socket_ + " -f /dev/null " + args;
}

int TmuxServer::run(const std::string& args) const { return std::system(command(args).c_str()); }

}  // namespace testsupport
