// An in-memory line for the Zmodem frame layer: the test queues what the far end sends
// (a time-out where it queued one), collects what was sent, and sets Esc and carrier.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "transfer/zmodem_frame.h"

namespace zmodemtest {

constexpr int kSilence = -1;  // queued: the next read times out

struct MemoryLine {
  std::deque<int> input;
  std::string sent;
  bool esc = false;
  bool carrier = true;
  int reads = 0;

  void queue(const std::string& bytes) {
    for (unsigned char c : bytes) input.push_back(c);
  }
  void queueSilence() { input.push_back(kSilence); }
};

// Installs `line` as the frame layer's line until destroyed; the driver comes back.
class MemoryLineScope {
 public:
  explicit MemoryLineScope(MemoryLine& line);
  ~MemoryLineScope();
  MemoryLineScope(const MemoryLineScope&) = delete;
  MemoryLineScope& operator=(const MemoryLineScope&) = delete;
};

}  // namespace zmodemtest
