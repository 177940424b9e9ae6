// Installing the host's side of the PC: the clock, the idle sleep on the host's
// descriptors, and the DOS services on the host's files. startPlatform does it first;
// tests and benchmarks that run parts of the program without the platform call
// installBackends themselves.
#pragma once

namespace host {

void installBackends();      // all of the below; safe to call more than once
void installClock();
void installIdleSleep();
void installDosServices();

}  // namespace host
