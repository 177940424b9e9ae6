// Xmodem and 1K-Xmodem against lrzsz's sx and rx on COM1's exec: line (through the line
// simulator, which counts the bytes each way): CRC and checksum, both block sizes, and the
// file sizes around the block boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/linesim_peer_rig.h"
#include "support/text_files.h"
#include "transfer/xmodem.h"

namespace {

namespace fs = std::filesystem;
using textfiles::readFile;
using transfertest::randomBytes;
using transfertest::reported;

struct Case {
  const char* name;
  bool send;         // vortel sends
  bool oneK;
  const char* peer;  // run in the peer directory; the file is f.bin there
  size_t size;
  size_t block;      // block size the data should travel in (0: not checked)
  size_t checkBytes; // 1 checksum, 2 CRC
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name << "_" << c.size; }

class XmodemLrzsz : public transfertest::LinesimPeerRig, public ::testing::WithParamInterface<Case> {};

TEST_P(XmodemLrzsz, FileArrivesIntact) {
  const Case& c = GetParam();
  fs::path peer = dir_ / "peer";
  fs::create_directories(peer);
  const std::string data = randomBytes(c.size, static_cast<unsigned>(c.size) + (c.send ? 7 : 3));
  if (!c.send) std::ofstream(peer / "f.bin", std::ios::binary) << data;
  std::string local = writeFile("local.bin", c.send ? data : "");
  if (!c.send) fs::remove(local);
  startPeer(peer, c.peer);
  char path[256];
  std::snprintf(path, sizeof path, "%s", local.c_str());
  int result = c.send ? xmodemSend(path, c.oneK) : xmodemReceive(path, c.oneK);
  ASSERT_EQ(result, 0);
  // The last reply leaves the UART, then the simulator reports once the peer has finished.
  const std::string report = waitForReport();
  std::string got = c.send ? readFile(peer / "f.bin") : readFile(path);
  // Xmodem keeps whole blocks: the data, then the sender's Ctrl-Z fill.
  ASSERT_GE(got.size(), data.size());
  EXPECT_EQ(got.substr(0, data.size()), data);
  EXPECT_EQ(got.find_first_not_of('\x1A', data.size()), std::string::npos);
  EXPECT_LT(got.size() - data.size(), 1024u);
  if (c.block) {
    size_t blocks = (c.size + c.block - 1) / c.block;
    long wire = reported(report, c.send ? "a_to_b" : "b_to_a");
    // Blocks with header, number, complement and check, then one or more EOT.
    long expected = static_cast<long>(blocks * (c.block + 3 + c.checkBytes));
    EXPECT_GE(wire, expected + 1) << report;
    EXPECT_LE(wire, expected + 5) << report;
  }
}

// rx without -c starts with NAK: checksum, and 128-byte blocks even under 1K.
const Case kCases[] = {
    {"send_crc", true, false, "rx -c -b f.bin", 0, 0, 2},
    {"send_crc", true, false, "rx -c -b f.bin", 1, 128, 2},
    {"send_crc", true, false, "rx -c -b f.bin", 127, 128, 2},
    {"send_crc", true, false, "rx -c -b f.bin", 128, 128, 2},
    {"send_crc", true, false, "rx -c -b f.bin", 1025, 128, 2},
    {"send_checksum", true, false, "rx -b f.bin", 1024, 128, 1},
    {"send_1k_to_nak", true, true, "rx -b f.bin", 1025, 128, 1},
    {"send_1k", true, true, "rx -c -b f.bin", 1, 1024, 2},
    {"send_1k", true, true, "rx -c -b f.bin", 1024, 1024, 2},
    {"send_1k", true, true, "rx -c -b f.bin", 1025, 1024, 2},
    {"send_1k", true, true, "rx -c -b f.bin", 100000, 1024, 2},
    {"receive", false, false, "sx f.bin", 0, 0, 2},
    {"receive", false, false, "sx f.bin", 1, 128, 2},
    {"receive", false, false, "sx f.bin", 127, 128, 2},
    {"receive", false, false, "sx f.bin", 128, 128, 2},
    {"receive", false, false, "sx f.bin", 1024, 128, 2},
    {"receive", false, false, "sx f.bin", 1025, 128, 2},
    {"receive_1k", false, true, "sx -k f.bin", 1, 0, 2},
    {"receive_1k", false, true, "sx -k f.bin", 127, 0, 2},
    {"receive_1k", false, true, "sx -k f.bin", 1024, 1024, 2},
    {"receive_1k", false, true, "sx -k f.bin", 1025, 0, 2},
    {"receive_1k", false, true, "sx -k f.bin", 100000, 0, 2},
};

INSTANTIATE_TEST_SUITE_P(Peers, XmodemLrzsz, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name) + "_" + std::to_string(info.param.size);
                         });

}  // namespace
