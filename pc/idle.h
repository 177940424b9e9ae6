// Waiting cheaply, as the program sees it: a program that polls tells the machine it is
// only waiting (as a DOS program gives up its time slice), so the machine can sleep
// until something can change.
#pragma once
#include <cstdint>

namespace pc {

// A poll found nothing: sleep until host input arrives, a device's next event, or a
// few milliseconds at most (on the virtual clock: advance time instead). Ends with an
// interrupt window.
void idleWait();
// The same, but never past deadlineUs, a timerMicros() moment (delays use it).
void idleWaitUntil(uint64_t deadlineUs);

// For polls that cannot tell by themselves whether the program is waiting (the clock,
// a status register): idleWait() when nothing happened since the previous idlePoll(),
// else just note the moment. "Something happened" is any noteActivity(): delivered
// interrupts, data moved through a UART, keys read.
void idlePoll();
void noteActivity();

// A wait loop that polls the clock announces, at every pass, the moment it waits for (a
// monotonic moment, as pc/clock.h's wakeAtTick/wakeAtSecond give): idle waits end no
// later than that, and the next one needs no wake-up of its own before it — host input,
// a device's event or the moment itself ends it. The announcement lapses at its moment
// or when something happens (noteActivity). Reads of the BIOS ticks, the calendar and
// the local time announce their own next change unless such an announcement holds.
void wakeBy(uint64_t deadlineUs);
// A wait that ends for another reason (a carrier lost, an error) forgets what it
// announced, or the next idle wait would sleep towards a moment nobody waits for.
void dropWakeBy();

// The scope of a wait loop that announces: whichever way it is left, its announcement
// goes with it (an enclosing loop announces its own again at its next pass).
class AnnouncedWait {
 public:
  AnnouncedWait() = default;
  ~AnnouncedWait() { dropWakeBy(); }
  AnnouncedWait(const AnnouncedWait&) = delete;
  AnnouncedWait& operator=(const AnnouncedWait&) = delete;
};

}  // namespace pc
