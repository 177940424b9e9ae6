// The host's wait: every descriptor that can bring input (terminal, lines, listening
// sockets) is registered here, and idle waits sleep in poll(2) on all of them.
#pragma once

namespace host {

void watchDescriptor(int fd, bool forRead, bool forWrite);
void unwatchDescriptor(int fd);
// Sleep until a watched descriptor is ready or timeoutMs passes; returns at once when
// one is already ready.
void waitDescriptors(int timeoutMs);

}  // namespace host
