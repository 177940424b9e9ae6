/*
 * Compares each event's timer reading with the last one recorded, which both functions move
 * forward.
 */
#include "services/burst.h"

#include "pc/clock.h"

bool startsBurst(Burst& burst) {
  uint64_t now = pc::timerMicros();
  // With a 150 ms gap, 149,999 us continues the burst and 150,000 starts another.
  bool starts = !burst.seen || now < burst.lastUs || now - burst.lastUs >= kBurstGapMs * 1000ull;
  burst.seen = true;
  burst.lastUs = now;
  return starts;
}

void burstActed(Burst& burst) {
  burst.seen = true;
  burst.lastUs = pc::timerMicros();
}
