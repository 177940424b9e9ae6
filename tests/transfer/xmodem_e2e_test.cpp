// Whole runs of vortel, headless, with lrzsz on COM1's exec: line through the line
// simulator: PgDn and PgUp through the pick list and the name prompts to a file moved
// intact, the status window as drawn, Esc and a lost carrier.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "support/companions_run.h"
#include "support/harness_home.h"
#include "support/text_files.h"
#include "support/transfer_run.h"

namespace {

using companions::readFile;
using transfertest::kExitWithoutCarrier;
using transfertest::randomBytes;

// What an Xmodem receiver keeps: whole 128-byte (or 1024-byte) blocks, Ctrl-Z filled.
std::string padded(const std::string& data, size_t block) {
  std::string s = data;
  while (s.size() % block != 0) s += '\x1A';
  return s;
}

class XmodemRun : public transfertest::TransferRun {};

TEST_F(XmodemRun, DownloadFromSxWithThe1kProtocol) {
  const std::string data = randomBytes(5000, 1);
  std::ofstream(peerDir() + "/data.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}K{until Download Filename}{End}GOT.BIN{Enter}"
                     "{until End of File Transfer}{dump window}{wait 2500}{dump after}" + kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "sx -k data.bin"), 0) << diagnostics();
  // sx -k sends 1024-byte blocks and ends with 128-byte ones: 4 x 1024 + 8 x 128.
  EXPECT_EQ(readFile(home_ + "/GOT.BIN"), padded(data, 128));
  // The window cell for cell; only the elapsed time and the rate depend on the run. An
  // Xmodem receiver is told no length, so there is no estimate.
  std::string name = home_ + "/GOT.BIN";
  for (char& ch : name) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  name.resize(50, ' ');
  const std::vector<std::string> expected = {
      "╓───────────────────────────────────────────────┤ 1K-Xmodem Download ├╖",
      "║                                                                     ║",
      "║ Receiving: " + name + "       ║",
      "║   ──────────────────────────────────────────────────────────────    ║",
      "║                                                                     ║",
      "║ Xfer Time:                      Bytes Recd:             5120        ║",
      "║ Elapsed Time:  ########         Bytes Expected:                     ║",
      "║ Approx. CPS:   ########         Blocks Recd:              40        ║",
      "║   ──────────────────────────────────────────────────────────────    ║",
      "║                                                                     ║",
      "║ Error Count:  0                 Error Correction: CRC - 16          ║",
      "║ Last Error/Message: End of File Transfer                            ║",
      "║                                                                     ║",
      "╙─────────────────────────────────────────────────────────────────────╜",
  };
  std::vector<std::string> rows = textfiles::lines(dump("window"));
  ASSERT_GE(rows.size(), 19u) << dump("window");
  for (int r = 0; r < 14; ++r) {
    std::vector<std::string> cells = textfiles::glyphs(rows[5 + r]);
    std::vector<std::string> want = textfiles::glyphs(expected[r]);
    ASSERT_GE(cells.size(), 75u);
    for (int col = 0; col < 71; ++col) {
      if (want[col] == "#") continue;
      EXPECT_EQ(cells[4 + col], want[col]) << "window row " << r + 1 << " column " << col + 1;
    }
  }
  EXPECT_EQ(dump("after").find("1K-Xmodem Download"), std::string::npos);  // closed after the pause
}

TEST_F(XmodemRun, EscCancelsAndStopsTheSender) {
  const std::string data = randomBytes(300000, 4);
  std::ofstream(peerDir() + "/big.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}K{until Download Filename}{End}BIG.BIN{Enter}"
                     "{until Receiving File}{wait 1500}{Esc}{until You Cancelled Transfer}{wait 3000}" +
                     kExitWithoutCarrier;
  ASSERT_EQ(run(keys, "sx -k big.bin"), 0) << diagnostics();
  // sx gave up at the cancel sequence long before the whole file could have gone.
  std::string report = readFile(peerDir() + "/linesim.txt");
  EXPECT_NE(report.find("status_b="), std::string::npos) << report;
  EXPECT_EQ(report.find("status_b=0"), std::string::npos) << report;
  // What arrived before the cancel stays: whole blocks of the file's start.
  std::string got = readFile(home_ + "/BIG.BIN");
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), data.size());
  EXPECT_EQ(got.size() % 128, 0u);
  EXPECT_EQ(got, data.substr(0, got.size()));
}

TEST_F(XmodemRun, LostCarrierEndsTheDownloadAndKeepsWhatArrived) {
  const std::string data = randomBytes(300000, 5);
  std::ofstream(peerDir() + "/big.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgDn}{until Down Load}X{until Download Filename}{End}CUT.BIN{Enter}"
                     "{until Lost Carrier Signal}{wait 2500}" + kExitWithoutCarrier;
  // The line ends (the sender is stopped) four seconds into the transfer.
  ASSERT_EQ(run(keys, "timeout -s KILL 4 sx big.bin"), 0) << diagnostics();
  std::string got = readFile(home_ + "/CUT.BIN");
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), data.size());
  EXPECT_EQ(got, data.substr(0, got.size()));
}

TEST_F(XmodemRun, UploadToRx) {
  const std::string data = randomBytes(3000, 2);
  std::ofstream(home_ + "/src.bin", std::ios::binary) << data;
  std::string keys = std::string(harness::kPastStartUp) +
                     "{PgUp}{until Up Load}X{until Upload Filename}{End}SRC.BIN{Enter}"
                     "{until Sending File}{until End of File Transfer}{dump window}{wait 2500}" + kExitWithoutCarrier;
  // rx starts once the upload waits for it, as a user starts it first and then presses PgUp.
  ASSERT_EQ(run(keys, "sh -c 'sleep 3; exec rx -c -b got.bin'"), 0) << diagnostics();
  EXPECT_EQ(readFile(peerDir() + "/got.bin").substr(0, data.size()), data);
  std::string window = dump("window");
  EXPECT_NE(window.find("Xmodem Upload"), std::string::npos) << window;
  EXPECT_NE(window.find("CRC - 16"), std::string::npos) << window;
}

}  // namespace
