// Two copies of our transfer code joined by the line simulator: the test program starts
// itself again as the far end (its line on descriptors 3 and 4, through linesim), and
// that copy runs one transfer routine on COM1 and exits with its result.
#pragma once
#include <string>

namespace transferpeer {

// The far end's routine: protocol 1 (SEAlink-derived), 2 (Xmodem), 4 (Ymodem) or 5
// (Ymodem-G); batch senders take a pattern and receivers a directory, Xmodem a file.
struct Role {
  int protocol;
  bool send;
  std::string path;
};

// Runs the routine of `role` on the current COM1; 0 success, 1 failure.
int runRole(const Role& role);

// In the far-end copy (started with --gtest_filter=TransferPeer.FarEnd, so a test
// program using the rig defines TEST(TransferPeer, FarEnd) calling this; a benchmark
// calls it first thing in main) (VORTEL_TRANSFER_PEER set): wires COM1 to descriptors 3 and 4,
// runs the role and leaves the process with its result. Does nothing otherwise.
void runPeerIfAsked();

// The exec: wiring for COM1 whose far end is a copy of this program in `role`, behind
// `linesim` with `lineOptions` (rate, latency, noise, report). Sets the environment the
// copy reads, so call it just before SerialLineRig::start.
std::string peerWiring(const Role& role, const std::string& lineOptions);

}  // namespace transferpeer
