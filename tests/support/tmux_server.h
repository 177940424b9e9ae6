// A tmux server of a test's own (its own socket, no configuration file), ended with its
// socket file removed when the object goes, so that no session outlives the test.
#pragma once
#include <string>

namespace testsupport {

class TmuxServer {
 public:
  explicit TmuxServer(const std::string& prefix);
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // The shell command running tmux with `args` on this server.
  std::string command(const std::string& args) const;
  int run(const std::string& args) const;

 private:
  std::string socket_;
};

}  // namespace testsupport
