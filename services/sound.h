// The program's sounds, played on the PC speaker.
#pragma once

void soundError();
void soundBadKey();
void soundRising();
void soundFalling();
void soundConnect();
// One tone of hz for ms milliseconds, then off (18 Hz or less: silence for ms).
void playTone(unsigned hz, unsigned ms);
