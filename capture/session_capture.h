// Session capture: every received byte, as it arrived, appended to a file the user names
// (Alt-S). Bytes are collected in a 1024-byte buffer and written a block at a time; the
// file is written in text mode, so each LF reaches it as CR LF.
#pragma once
#include <cstdint>

namespace pc::dos {
struct File;
}

enum : uint16_t { kCaptureClosed = 0, kCaptureRecording = 1, kCapturePaused = 2 };

constexpr int kCaptureBufferSize = 1024;

struct SessionCapture {
  uint16_t empty;                 // 1: nothing added since the last flush
  uint16_t count;                 // bytes in buffer, 0..1024
  pc::dos::File* file;            // open while state is not 0
  char fileName[81];
  uint8_t buffer[kCaptureBufferSize];
  uint16_t state;                 // kCaptureClosed, kCaptureRecording or kCapturePaused
};

// Alt-S: asks for the file and starts recording when closed, else the Close / Pause or
// Resume / EXit menu. defaultName is the name first offered (sessionCapturePath).
void captureCommand(const char* defaultName);
// Opens name for appending (created when missing) and starts recording: the last step of
// the command's opening, also used by tests. False after "Error opening Session Capture file".
bool captureOpen(const char* name);
// One received byte; the terminal loop calls it only while recording.
void captureWrite(uint8_t byte);
// Writes the buffered bytes and hands them to the host, so that a write failure (a full
// disk) is seen and told now. A failure closes the capture.
void captureFlush();
// Closes the file (buffered bytes are not written): 1, or 0 after an error.
int captureClose();
// Flush, then close, when open; 1 when nothing was open.
int captureShutdown();
uint16_t captureState();
const SessionCapture& sessionCapture();
// Tests: closes the file without writing and puts everything back to the start values.
void resetSessionCapture();
