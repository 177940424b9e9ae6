// Device registry and the idle wait. An interrupt window costs one clock read when
// nothing is due: each device's next event is kept, refreshed only for a device that
// says its schedule changed (a port access, a new line) and after a full pass; a full
// pass runs when an event is due, host input arrived, or a millisecond has gone by while
// the program is busy (lines read their descriptors then). Idle waits sleep until host
// input, the earliest device event, or a deadline the program announced; on the virtual
// clock they jump to that moment instead.
#include "pc/backend/device.h"

#include <algorithm>
#include <vector>

#include "pc/backend/clock.h"
#include "pc/backend/interrupts.h"
#include "pc/backend/line.h"

namespace pc {
namespace {

// A busy program (one that does not sleep) still gets its devices served this often,
// so lines read their input and terminals draw without an announced event.
constexpr uint64_t kBusyServiceUs = 1000;
// A program that read the raw timer since the last wait, without announcing what it
// waits for, is woken this often, as a polled timer needs.
constexpr uint64_t kTimerPollUs = 25000;
// A look that finds nothing (a key poll, a status read) need not be part of a wait loop,
// so its wait is short; each further wait with nothing happening in between may be
// twice as long, up to a second: a quiet program soon wakes only for what it waits on,
// and anything it polls that announces nothing is still seen within a second.
constexpr uint64_t kFirstQuietUs = 25000;
constexpr uint64_t kMaxQuietUs = 1000000;
// On the virtual clock an idle step is a time step: small, so polled waits keep their
// granularity.
constexpr uint64_t kMaxVirtualStepUs = 10000;

struct Entry {
  Device* device;
  uint64_t nextUs;
  bool stale;
  bool everyWindow;
};

// Never destroyed, so exit handlers can still remove devices whatever the order of exit.
std::vector<Entry>& devices() {
  static auto* list = new std::vector<Entry>;
  return *list;
}

bool g_serving = false;
bool g_removedWhileServing = false;
bool g_anyStale = false;
bool g_passDue = false;           // an idle wait ended: serve everything once
int g_everyWindow = 0;            // devices served at every window
uint64_t g_earliestUs = 0;        // earliest nextUs of the entries (valid when !g_anyStale)
uint64_t g_lastPassUs = 0;
uint32_t g_inputServed = 0;
uint64_t g_activity = 0;
uint64_t g_activitySeen = ~uint64_t(0);
uint32_t g_hostInput = 0;
uint64_t g_wakeByUs = kNoEvent;   // announced by the program or a clock read
bool g_programDeadline = false;   // g_wakeByUs is the program's own
uint64_t g_deadlineActivity = 0;  // g_activity when the program announced it
bool g_deadlineRenewed = false;   // announced since the last idle wait ended
bool g_momentCame = false;        // a wait ended at the announced moment
bool g_timerRead = false;
int g_quietWaits = 0;             // idle waits in a row with nothing happening
uint64_t g_activityAtWait = 0;
int (*g_sleep)(uint64_t timeoutUs) = [](uint64_t) { return 0; };
// An interrupt handler's port accesses follow one another within microseconds: they act
// at the moment its delivery's window read the clock, with no clock read or schedule
// refresh of their own (the window after the handler does both). A handler that polls
// for longer than this many accesses, or waits, sees the clock move again; one that
// spins on an unchanging line status waits after a few reads anyway. Enough for a
// receive routine draining a whole catch-up window (four accesses a byte).
constexpr int kHandlerAccesses = 4096;
// Windows in a row with nothing changed (no port access, no host input, no wait) follow
// one another within microseconds, as cli/sti around each byte taken from a ring do:
// on the host's clock only every few of them read it. The virtual clock reads every time.
constexpr int kWindowsPerClockRead = 8;
int g_windowsUnread = 0;
uint64_t g_lastServiceUs = 0;     // the time the last window read
uint64_t g_handlerUs = 0;
int g_handlerDepth = 0;
int g_handlerAccessesLeft = 0;

// No moment announced any more: clock reads announce their own next change again.
void forgetWakeBy() {
  g_wakeByUs = kNoEvent;
  g_programDeadline = false;
}

void refreshEarliest() {
  uint64_t earliest = kNoEvent;
  for (Entry& e : devices()) {
    if (!e.device) continue;
    if (e.stale) {
      e.nextUs = e.device->nextEventUs();
      e.stale = false;
    }
    earliest = std::min(earliest, e.nextUs);
  }
  g_earliestUs = earliest;
  g_anyStale = false;
}

void fullPass(uint64_t now) {
  auto& list = devices();
  g_serving = true;
  g_passDue = false;
  g_lastPassUs = now;
  g_inputServed = g_hostInput;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].device) list[i].device->service(now);
  g_serving = false;
  if (g_removedWhileServing) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.device; }),
               list.end());
    g_removedWhileServing = false;
  }
  for (Entry& e : list) e.stale = true;
  refreshEarliest();
}

}  // namespace

void addDevice(Device* device) {
  auto& list = devices();
  for (const Entry& e : list)
    if (e.device == device) return;
  list.push_back(Entry{device, 0, true, device->servedEveryWindow()});
  g_everyWindow += list.back().everyWindow;
  g_anyStale = true;
}

void removeDevice(Device* device) {
  auto& list = devices();
  auto it = std::find_if(list.begin(), list.end(), [device](const Entry& e) { return e.device == device; });
  if (it == list.end()) return;
  g_everyWindow -= it->everyWindow;
  if (g_serving) {           // fullPass() compacts afterwards
    it->device = nullptr;
    g_removedWhileServing = true;
  } else {
    list.erase(it);
  }
  g_anyStale = true;
}

void deviceChanged(const Device* device) {
  for (Entry& e : devices())
    if (e.device == device) {
      e.stale = true;
      g_anyStale = true;
      return;
    }
}

void linesChanged() {
  for (Entry& e : devices()) e.stale = true;
  g_anyStale = true;
}

uint64_t serviceDevices() {
  if (g_handlerDepth > 0 && g_handlerAccessesLeft > 0) {
    --g_handlerAccessesLeft;
    return g_handlerUs;
  }
  if (g_windowsUnread > 0 && !g_anyStale && !g_passDue && g_everyWindow == 0 &&
      g_hostInput == g_inputServed) {
    --g_windowsUnread;
    return g_lastServiceUs;
  }
  uint64_t now = monotonicMicros();
  g_lastServiceUs = now;
  g_windowsUnread = virtualClockActive() ? 0 : kWindowsPerClockRead - 1;
  if (devices().empty() || g_serving) return now;
  if (g_anyStale) refreshEarliest();
  if (g_passDue || now >= g_earliestUs || now - g_lastPassUs >= kBusyServiceUs ||
      g_hostInput != g_inputServed) {
    fullPass(now);
  } else if (g_everyWindow > 0) {
    g_serving = true;
    auto& list = devices();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].device && list[i].everyWindow) list[i].device->service(now);
    g_serving = false;
  }
  return now;
}

uint64_t nextDeviceEventUs() {
  for (Entry& e : devices()) e.stale = true;
  refreshEarliest();
  return g_earliestUs;
}

void enterInterruptHandler() {
  if (g_handlerDepth++ == 0) {
    g_handlerUs = g_lastServiceUs;
    g_handlerAccessesLeft = kHandlerAccesses;
  }
}

void leaveInterruptHandler() {
  if (g_handlerDepth > 0) --g_handlerDepth;
}

// The program said what it waits for, and nothing has happened since.
bool programDeadlineHeld(uint64_t now) {
  return g_programDeadline && g_wakeByUs != kNoEvent && g_wakeByUs > now && g_activity == g_deadlineActivity;
}

void setIdleSleep(int (*sleep)(uint64_t timeoutUs)) { g_sleep = sleep; }

void wakeBy(uint64_t deadlineUs) {
  uint64_t now = monotonicMicros();
  // A held announcement is narrowed by another; anything else (a spent one, a clock
  // read's next tick) gives way to the program's.
  if (programDeadlineHeld(now))
    g_wakeByUs = std::min(g_wakeByUs, deadlineUs);
  else
    g_wakeByUs = deadlineUs;
  g_programDeadline = true;
  g_deadlineActivity = g_activity;
  g_deadlineRenewed = true;
}

void dropWakeBy() {
  if (!g_programDeadline) return;   // a clock read's next change stays
  forgetWakeBy();
  g_deadlineRenewed = false;
}

void clockChangesAt(uint64_t us) {
  uint64_t now = monotonicMicros();
  if (programDeadlineHeld(now)) return;
  g_wakeByUs = g_wakeByUs > now ? std::min(g_wakeByUs, us) : us;
  g_programDeadline = false;
}

void noteTimerRead() { g_timerRead = true; }

bool announcedMomentCame() {
  bool came = g_momentCame;
  g_momentCame = false;
  return came;
}

void idleWait() { idleWaitUntil(kNoEvent); }

void idleWaitUntil(uint64_t deadlineUs) {
  interruptWindow();
  uint64_t now = monotonicMicros();
  bool held = programDeadlineHeld(now);
  if (g_wakeByUs <= now) forgetWakeBy();   // that moment has come
  uint64_t target = std::min({nextDeviceEventUs(), deadlineUs, g_wakeByUs});
  if (virtualClockActive()) {
    target = std::min(target, now + kMaxVirtualStepUs);
    if (g_sleep(0) > 0) ++g_hostInput;
    // Always move on, so a wait loop on the virtual clock cannot stand still.
    if (target <= now && deadlineUs > now) target = now + 1;
    if (target > now) advanceVirtualClock(target - now);
  } else {
    if (g_activity != g_activityAtWait) g_quietWaits = 0;
    // A wait the program announced afresh sleeps until something is due; a reader of
    // the raw timer that announced nothing is woken as a polled timer needs.
    uint64_t cap = held && g_deadlineRenewed ? kNoEvent
                   : g_timerRead && !held    ? kTimerPollUs
                                             : std::min(kFirstQuietUs << std::min(g_quietWaits, 6), kMaxQuietUs);
    if (cap != kNoEvent) target = std::min(target, now + cap);
    ++g_quietWaits;
    if (target > now && g_sleep(target - now) > 0) {
      ++g_hostInput;
      g_quietWaits = 0;
    }
    g_activityAtWait = g_activity;
  }
  g_timerRead = false;
  g_deadlineRenewed = false;
  if (g_wakeByUs <= monotonicMicros()) {
    forgetWakeBy();
    g_momentCame = true;
  }
  g_passDue = true;   // what the wait ended on (a descriptor, a signal) is looked at
  g_handlerAccessesLeft = 0;  // a handler that waited reads the clock from now on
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

void resetIdleState() {
  forgetWakeBy();
  g_deadlineRenewed = false;
  g_momentCame = false;
  g_timerRead = false;
  g_quietWaits = 0;
  g_handlerDepth = 0;
  g_handlerAccessesLeft = 0;
  g_windowsUnread = 0;
}

}  // namespace pc
