// Every fuzz target runs parts of the program without the platform: the host's side of
// the PC (clock, idle sleep, DOS files) is installed before the first input.
#pragma once
#include "host/backends.h"

inline const bool kHostBackendsInstalled = (host::installBackends(), true);
