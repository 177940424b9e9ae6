// Events that come in a burst, each less than kBurstGapMs after the one before, are
// acted on once: a remote's flood of bells or XOFFs then costs one sound or one notice
// and cannot hold the keyboard.
#pragma once
#include <cstdint>

constexpr unsigned kBurstGapMs = 150;

struct Burst {
  uint64_t lastUs = 0;  // the latest event of the burst, or the end of its action
  bool seen = false;
};

// Records an event now; true when it starts a new burst (act on it), false when it
// belongs to the running one.
bool startsBurst(Burst& burst);
// After an action that took time: the burst runs on from now, so the gap counts from
// the end of the sound or notice.
void burstActed(Burst& burst);
