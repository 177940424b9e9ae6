// Kermit against real peers through exec: lines: gkermit and C-Kermit receiving what
// vortel sends and sending to it, binary and ASCII format, single files and batches.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/config_record.h"
#include "pc/backend/clock.h"
#include "support/serial_line_rig.h"
#include "support/text_files.h"
#include "transfer/dispatcher.h"
#include "transfer/kermit.h"
#include "transfer/transfer_values.h"

namespace {

namespace fs = std::filesystem;

using textfiles::readFile;

// The file in dir whose name matches regardless of case (peers may change the case).
fs::path findIgnoringCase(const fs::path& dir, const std::string& name) {
  // Takes the first match in directory order, which is unspecified, so two names differing only in
  // case would be ambiguous. An empty path means no match.
  for (const auto& e : fs::directory_iterator(dir))
    if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return e.path();
  return {};
}

// Gives the content expected after an ASCII-format transfer: 0x8D becomes 0x0D and 0xFF becomes
// 0x7F. The length does not change, so callers can still wait for the original size.
std::string sevenBit(std::string s) {
  for (char& c : s) c = static_cast<char>(c & 0x7F);
  return s;
}

// C-Kermit in remote mode wants a terminal for its line: socat gives it a pseudo-terminal.
std::string ckermit(const std::string& args) {
  // `args` lands inside the single quotes of the EXEC address, so it must not contain a single
  // quote itself. The raw mode and echo=0 keep the pseudo-terminal from altering or echoing packet
  // bytes.
  return "socat - EXEC:'kermit -Y " + args + "',pty,setsid,ctty,rawer,echo=0";
}

class KermitPeers : public serialtest::SerialLineRig {
 protected:
  void SetUp() override {
    SerialLineRig::SetUp();
    pc::useRealClock();  // the peers time out on the real clock
    out_ = dir_ / "out";
    in_ = dir_ / "in";
    fs::create_directories(out_);
    fs::create_directories(in_);
    setConfigDefaults(config_, "");
  }
  KermitSettings settings(int format) {
    // The format stays in config_ until the next call, so send() and receive() both pass theirs in
    // rather than rely on an earlier one.
    config_.kermitFileFormat = static_cast<uint8_t>(format);
    return kermitSettingsOf(config_);
  }
  void put(const fs::path& dir, const std::string& name, const std::string& data) {
    std::ofstream(dir / name, std::ios::binary).write(data.data(), std::streamsize(data.size()));
  }
  // Waits (real time) until the peer has written `name` with `size` bytes.
  fs::path awaitFile(const std::string& name, size_t size) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      fs::path p = findIgnoringCase(in_, name);
      // A file still being written has a smaller size and is polled again after 20 ms. With size 0
      // the file matches as soon as it exists empty.
      if (!p.empty() && fs::file_size(p) == size) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Once the ten seconds are over, whatever is there is returned, a partial file or an empty
    // path, and the caller's comparison reports the difference.
    return findIgnoringCase(in_, name);
  }
  int send(const fs::path& pattern, int format) {
    resetTransferValues();
    KermitSettings s = settings(format);
    char path[256];
    std::snprintf(path, sizeof path, "%s", pattern.c_str());
    return kermitSend(s, path);
  }
  int receive(int format) {
    resetTransferValues();
    KermitSettings s = settings(format);
    char path[256];
    // The trailing slash makes the path a directory to receive into; the file names come from the
    // peer.
    std::snprintf(path, sizeof path, "%s/", in_.c_str());
    return kermitReceive(s, path);
  }
  fs::path out_, in_;
  ConfigRecord config_{};
};

struct SendCase {
  const char* what;
  std::string peer;  // run in the receiving directory
  int format;
};

TEST_F(KermitPeers, PeersReceiveWhatVortelSends) {
  const std::string a = serialtest::allByteValues(5000);
  // Bytes likely to be mangled on the way: line ends, Ctrl-Z, DEL, the prefix character "#" and
  // values with bit 7 set.
  const std::string b = "line one\r\nline two\r\n\x8D\x0D\x1A#&~\x7F\xFF";
  const SendCase cases[] = {
      {"gkermit, binary", "gkermit -q -i -r", 0},
      {"C-Kermit, binary", ckermit("-i -r"), 0},
      {"gkermit on a 7-bit line, ASCII format", "gkermit -q -p s -i -r", 1},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, or awaitFile could accept a file left by the previous peer. It must
    // exist again before start(), whose command changes into it.
    fs::remove_all(in_);
    fs::create_directories(in_);
    put(out_, "a.bin", a);
    put(out_, "b.bin", b);
    put(out_, "empty.bin", "");
    start("exec:cd '" + in_.string() + "' && exec " + c.peer);
    ASSERT_EQ(send(out_ / "*.bin", c.format), 0);
    bool ascii = c.format == 1;
    // kermitSend can return before the peer has finished writing to disk, hence the wait before
    // reading, and stop() only after the last file.
    EXPECT_EQ(readFile(awaitFile("a.bin", a.size())), ascii ? sevenBit(a) : a);
    EXPECT_EQ(readFile(awaitFile("b.bin", b.size())), ascii ? sevenBit(b) : b);
    EXPECT_FALSE(awaitFile("empty.bin", 0).empty());
    stop();
  }
}

TEST_F(KermitPeers, VortelReceivesWhatPeersSend) {
  const std::string a = serialtest::allByteValues(7000);
  const std::string b = "#\x8D\r\n";
  const SendCase cases[] = {
      {"gkermit, binary", "gkermit -q -i -s a.dat b.dat", 0},
      {"C-Kermit, binary", ckermit("-i -s a.dat b.dat"), 0},
      {"gkermit on a 7-bit line, ASCII format", "gkermit -q -p s -i -s a.dat b.dat", 1},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(in_);
    fs::create_directories(in_);
    put(out_, "a.dat", a);
    put(out_, "b.dat", b);
    start("exec:cd '" + out_.string() + "' && exec " + c.peer);
    ASSERT_EQ(receive(c.format), 0);
    bool ascii = c.format == 1;
    // No wait is needed in this direction: this side wrote the files itself before kermitReceive
    // returned.
    EXPECT_EQ(readFile(findIgnoringCase(in_, "a.dat")), ascii ? sevenBit(a) : a);
    EXPECT_EQ(readFile(findIgnoringCase(in_, "b.dat")), ascii ? sevenBit(b) : b);
    stop();
  }
}

}  // namespace
