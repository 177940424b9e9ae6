// The program's sounds, played on the PC speaker.
#pragma once

void soundError();
void soundBadKey();
void soundRising();
void soundFalling();
void soundConnect();
// One tone of hz for ms milliseconds, then off (18 Hz or less: silence for ms).
void playTone(unsigned hz, unsigned ms);
// The terminal's bell (a received BEL): a 900 Hz tone of 100 ms. The bells of a burst
// (services/burst.h) sound as one: only the first plays, the others cost no time.
void soundBell();
void resetBell();  // forgets the running burst (tests)
