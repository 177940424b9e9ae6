// COM1 wired to a real far end (a host line) with the UART driver open
// on it, for tests of the driver against child processes and network peers. The wire
// runs on the virtual clock, so a MiB at 115200 bit/s takes as long as the host needs to
// move it; waits for the far end are bounded in real time.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pc/backend/line.h"
#include "support/temp_dir.h"

namespace serialtest {

// n bytes in which every byte value occurs, in a pattern that does not repeat every 256.
std::string allByteValues(size_t n);

// How much a stream test moves: 1 MiB, a quarter of it in sanitizer builds (the same
// paths, several times slower).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStreamBytes = 256 * 1024;
#else
constexpr size_t kStreamBytes = 1024 * 1024;
#endif

class SerialLineRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // COM1 wired to `farEnd` (as --comN takes it), open at 115200 8N1, DTR and RTS up,
  // RTS/CTS flow control on.
  void start(const std::string& farEnd);
  // Closes the port and ends the far end (start may follow again).
  void stop();
  // A file in the test's scratch directory; returns its path.
  std::string writeFile(const std::string& name, const std::string& data);
  // Receives until `text` has been seen; `seen` gets everything received.
  bool waitForText(const std::string& text, std::string* seen = nullptr);
  // Sends `data` a byte at a time, as a program does, collecting what arrives meanwhile
  // until `expect` bytes have come back.
  std::string sendAndCollect(const std::string& data, size_t expect);
  // Reads until `expect` bytes have come; before the given fractions of them are in,
  // stops reading for two seconds of wire time (`pause` is called at the end of each).
  std::string readWithPauses(size_t expect, void (*pause)());

  std::unique_ptr<pc::Line> line_;
  std::unique_ptr<testsupport::TempDir> temp_;
  std::filesystem::path dir_;
};

}  // namespace serialtest
