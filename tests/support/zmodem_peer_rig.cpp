/*
 * Runs file transfers against a real program at the far end of an emulated COM port. SetUp
 * prepares the screen, the real clock, the scratch folders, drive T: and the global configuration;
 * a test then connects a shell command, calls receive or send, and compares the files on the host.
 * The transfer calls dereference the configuration, so they work only between SetUp and TearDown.
 */
#include "support/zmodem_peer_rig.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/config_record.h"
#include "pc/backend/clock.h"
#include "pc/backend/device.h"
#include "pc/backend/machine.h"
#include "serial/line_signals.h"
#include "pc/backend/dos.h"
#include "serial/uart_driver.h"
#include "support/text_files.h"
#include "support/ui_screen.h"
#include "transfer/dispatcher.h"

namespace zmodemtest {

namespace fs = std::filesystem;

std::string readHost(const std::string& path) { return textfiles::readFile(path); }

// Hashes through a temporary file and the sha256sum program, whose output line begins with the 64
// hex digits kept here. Empty if the file can't be made or nothing is printed.
std::string sha256(const std::string& data) {
  char name[] = "/tmp/vortel-sha-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return "";
  close(fd);
  std::ofstream(name, std::ios::binary).write(data.data(), std::streamsize(data.size()));
  std::string command = std::string("sha256sum ") + name;
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char line[256];
    if (std::fgets(line, sizeof line, p)) out = std::string(line, 64);
    pclose(p);
  }
  std::remove(name);
  return out;
}

bool lrzszInstalled() {
  return std::system("command -v sz >/dev/null 2>&1 && command -v rz >/dev/null 2>&1") == 0;
}

void ZmodemPeerTest::SetUp() {
  SerialLineRig::SetUp();
  uitest::setUpUi();
  uitest::setKeySourceActive(false);
  uitest::watchRow(17);  // the status window's "Last Error/Message:" row
  // The protocol's time-outs must be real seconds: on the virtual clock they pass while
  // the far end's program is still waiting for the processor.
  pc::useRealClock();
  for (const char* sub : {"peer", "in", "out"}) fs::create_directories(dir_ / sub);
  pc::dos::mapDrive('T', dir_.string());
  g_config = new ConfigRecord;
  setConfigDefaults(*g_config, "");
}

void ZmodemPeerTest::TearDown() {
  // The line goes down first, while the configuration and drive T: still exist.
  disconnect();
  delete g_config;
  g_config = nullptr;
  pc::dos::mapDrive('T', "");
  uitest::tearDownUi();
  SerialLineRig::TearDown();
}

void ZmodemPeerTest::connect(const std::string& command) {
  disconnect();
  // With exec the command replaces the shell, so the far end ends when the program itself does.
  start("exec:cd '" + peerDir() + "' && exec " + command);
  // The transfer runs without hardware flow control, as on a three-wire line.
  setCtsRtsEnabled(0);
}

void ZmodemPeerTest::waitPeerExit() {
  if (!line_) return;
  // The limit keeps a hung peer from blocking the test run; after 20 seconds this returns with the
  // carrier still up.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (carrierDetect() && std::chrono::steady_clock::now() < end) pc::idleWait();
}

void ZmodemPeerTest::disconnect() {
  // The line object is destroyed last, once the driver is shut down and the port is detached from
  // it. connect also comes through here, so this runs with no line open too.
  shutdownPort();
  pc::installComPort(0, nullptr);
  line_.reset();
}

int ZmodemPeerTest::receive() {
  char path[256] = "T:\\IN\\";
  return runTransfer(kDirectionReceive, 6, path, *g_config);
}

int ZmodemPeerTest::send(const std::string& dosPattern) {
  char path[256];
  std::snprintf(path, sizeof path, "%s", dosPattern.c_str());
  return runTransfer(kDirectionSend, 6, path, *g_config);
}

std::string ZmodemPeerTest::lastStatus() const {
  const auto& history = uitest::rowHistory();
  // Searched from the newest entry back, so the first match is the latest message.
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (it->find("Last Error/Message:") != std::string::npos) return *it;
  return "";
}

}  // namespace zmodemtest
