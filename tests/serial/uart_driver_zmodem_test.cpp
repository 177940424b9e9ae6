// The UART driver carrying a real Zmodem transfer: sz sends a file from COM1's far end
// and rz, run by the test, receives it; every byte between them passes through the
// driver's rings (received bytes go to rz, rz's replies go out through the transmitter).
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "pc/backend/device.h"
#include "serial/uart_driver.h"
#include "support/serial_line_rig.h"
#include "support/text_files.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

using textfiles::readFile;

// rz in `dir` with its stdin and stdout on non-blocking pipes held by the test; stderr
// goes to `log`. Killed and reaped on destruction if it is still running.
class RzChild {
 public:
  RzChild(const fs::path& dir, const fs::path& log) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The test ignores SIGPIPE; rz gets the default back.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t reset;
    sigemptyset(&reset);
    sigaddset(&reset, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &reset);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"rz", "-q", "-b", "-y", nullptr};
    if (posix_spawnp(&pid_, "rz", &actions, &attr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(in[0]);
    close(out[1]);
    toRz_ = in[1];
    fromRz_ = out[0];
    fcntl(toRz_, F_SETFL, fcntl(toRz_, F_GETFL) | O_NONBLOCK);
    fcntl(fromRz_, F_SETFL, fcntl(fromRz_, F_GETFL) | O_NONBLOCK);
  }

  ~RzChild() {
    closeInput();
    if (fromRz_ >= 0) close(fromRz_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  bool exited() const { return exited_; }
  int status() const { return status_; }

  // Writes what it can of `pending` from `pos` on; true when something went.
  bool feed(const std::string& pending, size_t& pos) {
    if (toRz_ < 0 || pos == pending.size()) return false;
    ssize_t n = write(toRz_, pending.data() + pos, pending.size() - pos);
    if (n > 0) {
      pos += static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) closeInput();  // rz has gone
    return false;
  }

  // Appends what rz has written; true when something came.
  bool drain(std::string& into) {
    if (fromRz_ < 0) return false;
    char buf[4096];
    ssize_t n = read(fromRz_, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(fromRz_);
      fromRz_ = -1;
    }
    return false;
  }

  void reap() {
    if (pid_ > 0 && !exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  }

 private:
  void closeInput() {
    if (toRz_ >= 0) close(toRz_);
    toRz_ = -1;
  }

  pid_t pid_ = -1;
  int toRz_ = -1, fromRz_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

using ZmodemLine = serialtest::SerialLineRig;

TEST_F(ZmodemLine, FileSentBySzArrivesIntactThroughDriver) {
  if (!onPath("sz") || !onPath("rz")) GTEST_SKIP() << "sz/rz (lrzsz) not installed";

  // Random bytes (fixed seed) in which every byte value occurs.
  std::string data(serialtest::kStreamBytes, '\0');
  std::mt19937 random(20240301);
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  bool seen[256] = {};
  for (char c : data) seen[static_cast<uint8_t>(c)] = true;
  ASSERT_EQ(std::count(std::begin(seen), std::end(seen), true), 256);

  const fs::path sendDir = dir_ / "send", recvDir = dir_ / "recv";
  fs::create_directories(sendDir);
  fs::create_directories(recvDir);
  std::ofstream(sendDir / "payload.bin", std::ios::binary)
      .write(data.data(), std::streamsize(data.size()));
  // sz's exit status lands in a file once it has ended.
  start("exec:cd '" + sendDir.string() + "' && sz -q -b payload.bin 2>'" +
        (dir_ / "sz.log").string() + "'; echo $? >'" + (dir_ / "sz.status").string() + "'");

  RzChild rz(recvDir, dir_ / "rz.log");
  ASSERT_TRUE(rz.started());

  std::string toRz, fromRz;
  size_t toRzPos = 0, fromRzPos = 0, fromSz = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(40);
  // Until rz has ended and the line's carrier has dropped (sz's shell has ended).
  while ((!rz.exited() || dcdCopy()) && Clock::now() < deadline) {
    bool moved = false;
    // Take from the driver only while rz keeps up, so RTS/CTS holds sz off otherwise.
    for (int c; toRz.size() - toRzPos < 4096 && (c = readByte()) >= 0; moved = true)
      toRz += static_cast<char>(c), ++fromSz;
    moved |= rz.feed(toRz, toRzPos);
    if (toRzPos == toRz.size()) toRz.clear(), toRzPos = 0;

    moved |= rz.drain(fromRz);
    for (; fromRzPos < fromRz.size() && queueByte(static_cast<uint8_t>(fromRz[fromRzPos]));
         ++fromRzPos)
      moved = true;
    if (fromRzPos == fromRz.size()) fromRz.clear(), fromRzPos = 0;
    if (transmitCount() > 0) pumpTransmit();

    rz.reap();
    if (!moved) pc::idleWait();
  }

  ASSERT_TRUE(rz.exited()) << "rz still running; its log: " << readFile(dir_ / "rz.log");
  EXPECT_TRUE(WIFEXITED(rz.status()) && WEXITSTATUS(rz.status()) == 0)
      << "rz status " << rz.status() << ": " << readFile(dir_ / "rz.log");
  EXPECT_EQ(dcdCopy(), 0) << "sz's shell still running";
  EXPECT_EQ(readFile(dir_ / "sz.status"), "0\n") << readFile(dir_ / "sz.log");

  std::string got = readFile(recvDir / "payload.bin");
  ASSERT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
  // Zmodem would hide bytes lost or garbled on the way by sending again: the stream from
  // sz must be the file once, with framing and escapes (about 3.5% for random data).
  EXPECT_LT(fromSz, data.size() + data.size() / 20);
}

}  // namespace
