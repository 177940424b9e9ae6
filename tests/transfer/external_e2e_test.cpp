// Whole runs of vortel, headless, with sz and rz configured as external protocols: the
// slots in the pick lists, files moved both ways over an exec: line and over a call of
// the virtual modem, and a file name full of shell syntax passed as one harmless
// argument.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/padded_text.h"
#include "host/dos/child_process.h"
#include "host/lines/telnet.h"
#include "support/companions_run.h"
#include "support/harness_home.h"
#include "support/lines_loopback.h"
#include "support/transfer_run.h"

namespace {

namespace fs = std::filesystem;
using companions::readFile;
using transfertest::kExitWithoutCarrier;
using transfertest::randomBytes;

// Start-up on the virtual modem: the splash, then the modem's answer to its
// initialisation string.
const char kPastModemStartUp[] = "{until Press any key to continue}{wait 1100}x{until OK}";

const char kOddName[] = "a;b $(touch x) `touch y` c.txt";

void script(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

class ExternalRun : public transfertest::TransferRun {
 protected:
  void SetUp() override {
    TransferRun::SetUp();
    fs::create_directories(home_ + "/dl");
    // The "batch files": they note their arguments, then run sz or rz on the line.
    script(home_ + "/szup", "printf '%s\\n' \"$#\" \"$@\" > args.txt; shift 2; exec sz -q \"$@\"");
    script(home_ + "/rzdown", "printf '%s\\n' \"$#\" \"$@\" > args.txt; cd \"$3\" && exec rz -q -y");
  }
  void configure(ConfigRecord& c) override {
    setPaddedText(c.externalProtocols[0].name, "lrzsz Zmodem");
    setPaddedText(c.externalProtocols[0].uploadBatch, "SZUP");
    setPaddedText(c.externalProtocols[0].downloadBatch, "RZDOWN");
    c.externalProtocols[0].askFileName = 0;
    // A slot without a name stays hidden, whatever its programs say.
    setPaddedText(c.externalProtocols[1].uploadBatch, "SZUP");
    setPaddedText(c.externalProtocols[3].name, "Spare");
    setPaddedText(c.externalProtocols[3].uploadBatch, "nothing-here");
    c.externalProtocols[3].askFileName = 0;
    setPaddedText(c.downloadDirectory, (home_ + "/dl/").c_str());
    // The far end's sz announces itself; the external program, not the built-in automatic
    // download, is to take the file.
    c.zmodemAutoDownload = 0;
  }
  std::string args() { return readFile(home_ + "/args.txt"); }
  void expectNothingRan() {
    for (const std::string& dir : {home_, peerDir(), home_ + "/dl"}) {
      EXPECT_FALSE(fs::exists(dir + "/x")) << dir;
      EXPECT_FALSE(fs::exists(dir + "/y")) << dir;
    }
  }
};

TEST_F(ExternalRun, SzAndRzOverAnExecLine) {
  const std::string data = randomBytes(20000, 5);
  std::ofstream(home_ + "/" + kOddName, std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgUp}{until Up Load}{dump picklist}1{until Upload Filename}{End}" + kOddName +
                     "{Enter}{wait 6000}" + kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "rz -q -y", 60), 0) << diagnostics();
  EXPECT_EQ(readFile(peerDir() + "/" + kOddName), data);
  EXPECT_EQ(args(), "3\n0\n115200\n" + home_ + "/" + kOddName + "\n");
  expectNothingRan();
  std::string list = dump("picklist");
  EXPECT_NE(list.find("1: lrzsz Zmodem"), std::string::npos) << list;
  EXPECT_NE(list.find("4: Spare"), std::string::npos) << list;
  EXPECT_EQ(list.find("2:"), std::string::npos) << list;
}

TEST_F(ExternalRun, RzReceivesIntoTheDownloadDirectory) {
  const std::string data = randomBytes(20000, 6);
  std::ofstream(peerDir() + "/from-peer.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) + "{PgDn}{until Down Load}1{wait 6000}" + kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "sz -q from-peer.bin", 60), 0) << diagnostics();
  EXPECT_EQ(readFile(home_ + "/dl/from-peer.bin"), data);
  EXPECT_EQ(args(), "3\n0\n115200\n" + home_ + "/dl/\n");
}

TEST_F(ExternalRun, ASlotWhoseProgramIsMissingSaysSo) {
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgUp}{until Up Load}4{until Upload Filename}{End}*.*{Enter}{until Cannot run}{dump error}"
                     "{wait 3000}" + harness::kExitAndKeepLine;
  ASSERT_EQ(run(keys, "cat >/dev/null", 30), 0) << diagnostics();
  EXPECT_NE(dump("error").find("Cannot run nothing-here"), std::string::npos);
}

// A loopback "BBS": accepts one call and runs `command` in `dir` behind the telnet
// protocol, as a telnet server in front of sz or rz would.
class TelnetBbs {
 public:
  TelnetBbs(const std::string& command, const std::string& dir) {
    thread_ = std::thread([this, command, dir] { serve(command, dir); });
  }
  ~TelnetBbs() {
    stop_ = true;
    thread_.join();
  }
  uint16_t port() const { return listener_.port(); }
  int exitStatus() const { return status_; }

 private:
  void serve(const std::string& command, const std::string& dir) {
    int fd = -1;
    while (!stop_ && (fd = listener_.accept(200)) < 0) {
    }
    if (fd < 0) return;
    int toChild[2], fromChild[2];
    std::string error;
    if (!host::makeChildPipes(toChild, fromChild, error)) return;
    host::ChildOptions options;
    options.stdinFd = toChild[0];
    options.stdoutFd = fromChild[1];
    options.directory = dir.c_str();
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = host::spawnChild("/bin/sh", argv, options, error);
    close(toChild[0]);
    close(fromChild[1]);
    host::Telnet telnet;
    std::string out;
    telnet.start(false, out);
    bool childOpen = true;
    while (!stop_) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {fromChild[0], static_cast<short>(childOpen ? POLLIN : 0), 0}};
      poll(fds, 2, 50);
      uint8_t buf[4096];
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        std::string data;
        for (ssize_t i = 0; i < n; ++i) {
          int b = telnet.receive(buf[i], out);
          if (b >= 0) data += static_cast<char>(b);
        }
        if (childOpen && !data.empty() && write(toChild[1], data.data(), data.size()) < 0) {
        }
      }
      if (childOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
        ssize_t n = read(fromChild[0], buf, sizeof buf);
        if (n <= 0) childOpen = false;
        for (ssize_t i = 0; i < n; ++i) telnet.send(buf[i], out);
      }
      if (!out.empty()) {
        linetest::writeAll(fd, out);
        out.clear();
      }
      if (!childOpen) {
        int st = 0;
        waitpid(pid, &st, 0);
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid = -1;
        break;
      }
    }
    if (pid > 0) host::terminateChild(pid, true);
    close(toChild[1]);
    close(fromChild[0]);
    close(fd);
  }
  linetest::TcpListener listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> status_{-1};
};

TEST_F(ExternalRun, SzAndRzOverAVirtualModemCall) {
  // Bytes 0xFF and CR NUL pairs must survive the telnet coding both ways.
  const std::string up = randomBytes(15000, 7) + std::string(64, '\xFF') + "\r\r\n";
  const std::string down = randomBytes(15000, 8) + std::string(64, '\xFF');
  std::ofstream(home_ + "/UP.BIN", std::ios::binary) << up;
  std::ofstream(peerDir() + "/down.bin", std::ios::binary) << down;
  {
    TelnetBbs bbs("rz -q -y", peerDir());
    std::string keys = std::string(kPastModemStartUp) + "ATDT127.0.0.1:" + std::to_string(bbs.port()) +
                       "{Enter}{until CONNECT}{PgUp}{until Up Load}1{until Upload Filename}{End}UP.BIN{Enter}"
                       "{wait 6000}" + harness::kExitAndKeepLine;
    ASSERT_EQ(runOn(keys, "modem", 60), 0) << diagnostics();
    EXPECT_EQ(bbs.exitStatus(), 0);
  }
  EXPECT_EQ(readFile(peerDir() + "/UP.BIN"), up);
  {
    TelnetBbs bbs("sz -q down.bin", peerDir());
    std::string keys = std::string(kPastModemStartUp) + "ATDT127.0.0.1:" + std::to_string(bbs.port()) +
                       "{Enter}{until CONNECT}{PgDn}{until Down Load}1{wait 6000}" + harness::kExitAndKeepLine;
    ASSERT_EQ(runOn(keys, "modem", 60), 0) << diagnostics();
  }
  EXPECT_EQ(readFile(home_ + "/dl/down.bin"), down);
}

}  // namespace
