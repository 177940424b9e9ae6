/*
 * Puts the host's clock, descriptor wait and DOS services behind the PC backend.
 */
#include "host/backends.h"

#include "host/poller.h"
#include "pc/backend/device.h"

namespace host {

void installIdleSleep() { pc::setIdleSleep(waitDescriptorsUs); }

void installBackends() {
  installClock();
  installIdleSleep();
  installDosServices();
}

}  // namespace host
