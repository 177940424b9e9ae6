// The host's wait: every descriptor that can bring input (terminal, lines, listening
// sockets) is registered here, and idle waits sleep in poll(2) on all of them.
// A descriptor that is ready but not drained makes every wait return at once, so watch
// for reading only while you can take input, and for writing only while output waits.
// A descriptor that is closed while watched is dropped at the next wait.
#pragma once
#include <cstdint>

namespace host {

// Watch fd (again, with new interests); both false is the same as unwatching.
void watchDescriptor(int fd, bool forRead, bool forWrite);
void unwatchDescriptor(int fd);
// Sleep until a watched descriptor is ready or timeoutMs passes; returns at once when
// one is already ready. Returns the number of ready descriptors (0 on time-out).
int waitDescriptors(int timeoutMs);
// UINT64_MAX waits without a time-out.
int waitDescriptorsUs(uint64_t timeoutUs);
// Counts the waits: a reader that saw a wait since its last read, and no readiness of its
// descriptor in it, knows there is nothing to read without asking the kernel.
uint64_t waitCount();
// True when the last wait reported fd readable (or hung up, or in error).
bool descriptorReadable(int fd);
// The readiness of fd found by the last wait (poll(2) revents bits), 0 when not ready.
short descriptorEvents(int fd);

}  // namespace host
