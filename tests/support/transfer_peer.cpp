/*
 * Plays both sides of a two-process transfer. The near side calls peerWiring(), which stores the
 * role in the environment and returns a command that starts this same executable behind linesim.
 * In that second process runPeerIfAsked() reads the role back, sets up COM1 over the inherited
 * descriptors, hands over to runRole() and ends the process with its result.
 */
#include "support/transfer_peer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/lines/stream.h"
#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"
#include "pc/io.h"
#include "pc/backend/machine.h"
#include "serial/uart_driver.h"
#include "transfer/protocol_list.h"
#include "transfer/sealink.h"
#include "transfer/transfer_values.h"
#include "transfer/xmodem.h"
#include "transfer/ymodem.h"

namespace transferpeer {
namespace {

constexpr char kRoleVariable[] = "VORTEL_TRANSFER_PEER";

// The line as this copy's parent passed it: descriptors 3 (in) and 4 (out).
class InheritedLine : public host::StreamLine {
 public:
  InheritedLine() {
    // Non-blocking, so that a read with nothing waiting returns at once instead of stopping the
    // whole program.
    for (int fd : {3, 4}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    channel_.open(3, 4);
  }
  // The pipes have no modem signals, so the line reports a ready, connected modem throughout.
  uint8_t modemStatus() override { return pc::kCts | pc::kDsr | pc::kDcd; }
};

}  // namespace

int runRole(const Role& role) {
  setWildcardRestart(true);
  char path[256];
  std::snprintf(path, sizeof path, "%s", role.path.c_str());
  switch (role.protocol) {
    case kProtocolSealink: return role.send ? sealinkSend(path) : sealinkReceive(path);
    case kProtocolXmodem: return role.send ? xmodemSend(path, false) : xmodemReceive(path, false);
    case kProtocolYmodem: return role.send ? ymodemSend(path, false) : ymodemReceive(path, false);
    case kProtocolYmodemG: return role.send ? ymodemSend(path, true) : ymodemReceive(path, true);
    default: return 1;
  }
}

void runPeerIfAsked() {
  const char* text = std::getenv(kRoleVariable);
  if (!text) return;
  Role role{};
  char direction[16] = "", path[256] = "";
  // The last field runs to the end of the line, so a path may hold spaces: "4 send /tmp/a b" gives
  // 4, "send" and "/tmp/a b". Widths are one below the array sizes to leave room for the
  // terminating zero.
  if (std::sscanf(text, "%d %15s %255[^\n]", &role.protocol, direction, path) != 3) _exit(2);
  role.send = std::strcmp(direction, "send") == 0;
  role.path = path;
  pc::resetInterrupts();
  pc::useRealClock();
  auto line = std::make_unique<InheritedLine>();
  pc::installComPort(0, line.get());
  setCtsRtsEnabled(1);
  PortSettings settings{0, 8, 8, 0, 1};
  if (openPort(settings) != 0) _exit(3);
  setPortParameters(settings);
  // Port 3FC is COM1's modem control register; the OR raises DTR and RTS and keeps the other bits.
  pc::outPort(0x3FC, pc::inPort(0x3FC) | 0x03);
  setCurrentLineSpeed(115200);
  int result = runRole(role);
  waitTransmitterIdle();
  pc::delayMs(200);  // the last reply leaves the channel
  // Leaves without returning to the test runner, so the exit status is the transfer's own; 2 and 3
  // mean the set-up failed.
  _exit(result);
}

std::string peerWiring(const Role& role, const std::string& lineOptions) {
  std::string text = std::to_string(role.protocol) + (role.send ? " send " : " receive ") + role.path;
  setenv(kRoleVariable, text.c_str(), 1);
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink adds no terminating zero; on failure the string becomes empty.
  self[n > 0 ? n : 0] = 0;
  // Test and benchmark programs live in build/tests and build/bench, linesim in build/bin.
  std::string build = self;
  // Two cuts: /x/build/tests/prog becomes /x/build/tests, then /x/build.
  build = build.substr(0, build.rfind('/'));
  build = build.substr(0, build.rfind('/'));
  // The order of redirections matters: 3 and 4 must copy the line before stdout goes to /dev/null,
  // which keeps the test runner's output out of the transfer.
  return "exec:exec " + build + "/bin/linesim " + lineOptions + " -- sh -c 'exec \"" + self +
         "\" --gtest_filter=TransferPeer.FarEnd 3<&0 4>&1 >/dev/null 2>&1'";
}

}  // namespace transferpeer
