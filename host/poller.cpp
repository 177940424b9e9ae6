// One poll(2) set for the whole process. Waits use ppoll for microsecond timeouts, and
// the timer slack is made small so that sleeps of one character time end on time.
#include "host/poller.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace host {
namespace {

uint64_t g_waits = 0;

// Never destroyed: lines are closed by exit handlers, which may run after the
// destructors of statics first used later than they were registered.
std::vector<pollfd>& watched() {
  static auto* list = new std::vector<pollfd>;
  return *list;
}

void setTimerSlackOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  prctl(PR_SET_TIMERSLACK, 5000UL, 0, 0, 0);  // nanoseconds
}

}  // namespace

void watchDescriptor(int fd, bool forRead, bool forWrite) {
  if (fd < 0) return;
  if (!forRead && !forWrite) {
    unwatchDescriptor(fd);
    return;
  }
  short events = short((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
  auto& list = watched();
  for (auto& p : list)
    if (p.fd == fd) {
      p.events = events;
      p.revents = 0;
      return;
    }
  list.push_back(pollfd{fd, events, 0});
}

void unwatchDescriptor(int fd) {
  auto& list = watched();
  list.erase(std::remove_if(list.begin(), list.end(), [fd](const pollfd& p) { return p.fd == fd; }),
             list.end());
}

int waitDescriptors(int timeoutMs) {
  return waitDescriptorsUs(timeoutMs < 0 ? 0 : uint64_t(timeoutMs) * 1000);
}

int waitDescriptorsUs(uint64_t timeoutUs) {
  setTimerSlackOnce();
  auto& list = watched();
  if (list.empty() && timeoutUs == 0) return 0;
  timespec ts{time_t(timeoutUs / 1000000), long(timeoutUs % 1000000) * 1000};
  int n = ppoll(list.data(), list.size(), timeoutUs == UINT64_MAX ? nullptr : &ts, nullptr);
  if (n < 0) {
    for (auto& p : list) p.revents = 0;
    return 0;  // EINTR: a signal; the caller's loop looks again (not a completed wait)
  }
  ++g_waits;
  if (n > 0) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const pollfd& p) { return p.revents & POLLNVAL; }),
               list.end());
  }
  return n;
}

uint64_t waitCount() { return g_waits; }

bool descriptorReadable(int fd) { return descriptorEvents(fd) & (POLLIN | POLLHUP | POLLERR); }

short descriptorEvents(int fd) {
  for (const auto& p : watched())
    if (p.fd == fd) return p.revents;
  return 0;
}

}  // namespace host
