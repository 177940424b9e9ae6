// Session capture of the received stream (placeholder: the capture module replaces this
// file; until then nothing reaches a file, and the bytes are kept in memory so the
// terminal loop's receive path can be checked).
#pragma once
#include <cstdint>
#include <string>

enum : uint16_t { kCaptureClosed = 0, kCaptureRecording = 1, kCapturePaused = 2 };

uint16_t captureState();
void captureWrite(uint8_t byte);
// Closes the capture at program end: 1, or 0 after an error.
int captureShutdown();

void setCaptureState(uint16_t state);
const std::string& capturedBytes();
void clearCapturedBytes();
