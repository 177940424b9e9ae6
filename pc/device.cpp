// Device registry and the idle wait: sleep in the host's wait until host input, the earliest
// device event or a few milliseconds; on the virtual clock, jump to that moment instead.
#include "pc/backend/device.h"

#include <algorithm>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"

namespace pc {
namespace {

// Longest sleep without a known event: short enough to stay responsive to anything
// that is not announced, long enough that an idle program costs next to nothing.
// Everything that matters announces itself (descriptors, device and timer events), so
// this bound only paces the program's own clock polls.
constexpr uint64_t kMaxIdleUs = 25000;
// On the virtual clock an idle step is a time step: small, so polled waits keep their
// granularity.
constexpr uint64_t kMaxVirtualStepUs = 10000;

// Never destroyed, so exit handlers can still remove devices whatever the order of exit.
std::vector<Device*>& devices() {
  static auto* list = new std::vector<Device*>;
  return *list;
}

bool g_serving = false;
bool g_removedWhileServing = false;
uint64_t g_activity = 0;
uint64_t g_activitySeen = ~uint64_t(0);
uint32_t g_hostInput = 0;
int (*g_sleep)(uint64_t timeoutUs) = [](uint64_t) { return 0; };

}  // namespace

void addDevice(Device* device) {
  auto& list = devices();
  if (std::find(list.begin(), list.end(), device) == list.end()) list.push_back(device);
}

void removeDevice(Device* device) {
  auto& list = devices();
  auto it = std::find(list.begin(), list.end(), device);
  if (it == list.end()) return;
  if (g_serving) {           // the loop in serviceDevices() compacts afterwards
    *it = nullptr;
    g_removedWhileServing = true;
  } else {
    list.erase(it);
  }
}

void serviceDevices() {
  auto& list = devices();
  if (list.empty() || g_serving) return;
  g_serving = true;
  uint64_t now = monotonicMicros();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]->service(now);
  g_serving = false;
  if (g_removedWhileServing) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    g_removedWhileServing = false;
  }
}

uint64_t nextDeviceEventUs() {
  uint64_t next = kNoEvent;
  for (Device* d : devices())
    if (d) next = std::min(next, d->nextEventUs());
  return next;
}

void setIdleSleep(int (*sleep)(uint64_t timeoutUs)) { g_sleep = sleep; }

void idleWait() { idleWaitUntil(kNoEvent); }

void idleWaitUntil(uint64_t deadlineUs) {
  interruptWindow();
  uint64_t now = monotonicMicros();
  uint64_t bound = virtualClockActive() ? kMaxVirtualStepUs : kMaxIdleUs;
  uint64_t target = std::min({nextDeviceEventUs(), deadlineUs, now + bound});
  if (virtualClockActive()) {
    if (g_sleep(0) > 0) ++g_hostInput;
    // Always move on, so a wait loop on the virtual clock cannot stand still.
    if (target <= now && deadlineUs > now) target = now + 1;
    if (target > now) advanceVirtualClock(target - now);
  } else if (target > now) {
    if (g_sleep(target - now) > 0) ++g_hostInput;
  }
  interruptWindow();
}

void idlePoll() {
  // What happens during the wait (an interrupt at its end moving received bytes into the
  // ring, say) is news for the next poll, which must then look instead of sleeping.
  bool idle = g_activity == g_activitySeen;
  g_activitySeen = g_activity;
  if (idle) idleWait();
}

void noteActivity() { ++g_activity; }

uint32_t hostInputCount() { return g_hostInput; }

}  // namespace pc
