// Where the key maps and the cursor report send their bytes: the serial driver, or a
// sink a test installs to see exactly what would go to the remote.
#pragma once
#include <cstdint>

using RemoteByteSink = void (*)(uint8_t byte);
using RemoteTextSink = void (*)(const char* text);

// nullptr puts the driver's sendByte / sendString back.
void setRemoteSinks(RemoteByteSink byteSink, RemoteTextSink textSink);

void remoteSendByte(uint8_t byte);
void remoteSendString(const char* text);
