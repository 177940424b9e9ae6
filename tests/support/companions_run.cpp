/*
 * Starts a program in a child process and gathers what it prints until its output ends or time
 * runs out. Over pipes the input is written up front and closed; on a pseudo-terminal the keys
 * wait for a prompt. Both ways end in collect(), which closes the descriptor, reaps the child and
 * turns its wait status into the result.
 */
#include "support/companions_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace companions {

namespace {

constexpr int kTimeoutMs = 20000;

std::string programPath(const std::string& program) {
  return std::string(VORTEL_BIN_DIR) + "/" + program;
}

[[noreturn]] void execIn(const std::string& cwd, const std::string& program,
                         const std::vector<std::string>& arguments) {
  if (chdir(cwd.c_str()) != 0) _exit(126);
  const std::string path = programPath(program);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  // Reached when execv fails, giving 127, as 126 marks a failed chdir. _exit skips the exit
  // handlers and buffered output the child copied from the test process.
  _exit(127);
}

// Reads `fd` until end of file or the time limit; then reaps the child.
RunResult collect(pid_t child, int fd, const std::string& keys) {
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  bool typed = keys.empty();
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      break;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A time-out goes round once more so that the deadline check above kills the child.
    if (ready <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;   // end of output (a pty reports EIO when the child is gone)
    result.output.append(buffer, static_cast<size_t>(got));
    // The search covers the whole output so far, so a prompt split over two reads is still found.
    // With no keys, typed starts true and nothing is written to fd, which matters when fd is the
    // read end of a pipe.
    if (!typed && result.output.find("Y/N") != std::string::npos) {
      typed = true;
      if (write(fd, keys.data(), keys.size()) < 0) break;
    }
  }
  close(fd);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

RunResult runCompanion(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& cwd, const std::string& input) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    // The child must drop its copy of the write end, or its own standard input would not reach end
    // of file.
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execIn(cwd, program, arguments);
  }
  close(in[0]);
  // Without this the read in collect() would not see end of file after the child exits.
  close(out[1]);
  // Small inputs fit the pipe; the child may exit without reading them.
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
  }
  close(in[1]);
  return collect(child, out[0], "");
}

RunResult runCompanionOnTerminal(const std::string& program, const std::string& cwd,
                                 const std::string& keys) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return {};
  if (child == 0) execIn(cwd, program, {});
  return collect(child, master, keys);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace companions
