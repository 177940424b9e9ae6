#include "capture/session_capture.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"
#include "ui/prompts.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr SessionCapture kStart{1, 0, nullptr, {}, {}, kCaptureClosed};
SessionCapture g_capture = kStart;

void emptyBuffer() {
  g_capture.count = 0;
  g_capture.empty = 1;
}

// Closes the file and reports a failure unless one is already known (a pending critical
// error, or the write failure that led here).
int closeFile(bool failureKnown) {
  bool pending = failureKnown || criticalErrorOccurred();
  if (!criticalErrorOccurred()) clearCriticalError();
  showInfo("Closing Session Capture file", 15, 1, 7, 2);
  bool closed = pc::dos::close(g_capture.file) == 0;
  g_capture.file = nullptr;
  g_capture.state = kCaptureClosed;
  if (pending) return 0;
  if (!closed || criticalErrorOccurred()) {
    showError("Error Closing Session Capture File");
    return 0;
  }
  return 1;
}

// The buffered bytes to the file and on to the host. The buffer is emptied first, so a
// block is written once even if the exit on a signal comes in while a message is up.
bool writeBuffer() {
  size_t count = g_capture.count;
  emptyBuffer();
  clearCriticalError();
  bool written = pc::dos::write(g_capture.file, g_capture.buffer, count) == count;
  written = pc::dos::flush(g_capture.file) == 0 && written;
  return written && !criticalErrorOccurred();
}

void openCapture(const char* defaultName) {
  std::snprintf(g_capture.fileName, sizeof g_capture.fileName, "%s", trimBoth(defaultName));
  static const int kAccepted[] = {0, pc::dos::kErrNoEntry};
  if (!promptFileName(g_capture.fileName, "Session Capture", "Enter [Drive:][Path\\]Filename", 50, 2,
                      kAccepted))
    return;
  captureOpen(g_capture.fileName);
}

void captureMenu() {
  openWindow(26, 6, 52, 16, {.frameStyle = 1, .frameColor = 15, .backColor = 7, .foreColor = 0});
  writeAt(4, 3, -1, "Session Capture File");
  bool paused = g_capture.state == kCapturePaused;
  const char* const items[] = {"Close", paused ? "Resume" : "Pause", "EXit"};
  static const int kHotPositions[] = {1, 1, 2};
  int choice = chooseFromItems(3, items, paused ? "CRX" : "CPX", kHotPositions, 6, 34, 10, 0);
  closeWindow();
  if (choice == 0) captureShutdown();
  else if (choice == 1) g_capture.state = paused ? kCaptureRecording : kCapturePaused;
}

}  // namespace

void captureCommand(const char* defaultName) {
  if (g_capture.state == kCaptureClosed) openCapture(defaultName);
  else captureMenu();
}

bool captureOpen(const char* name) {
  if (name != g_capture.fileName)
    std::snprintf(g_capture.fileName, sizeof g_capture.fileName, "%s", name);
  clearCriticalError();
  g_capture.file = pc::dos::open(g_capture.fileName, "at");
  bool reported = criticalErrorOccurred();
  clearCriticalError();
  if (!g_capture.file) {
    if (!reported) showError("Error opening Session Capture file");
    return false;
  }
  emptyBuffer();
  g_capture.state = kCaptureRecording;
  return true;
}

void captureWrite(uint8_t byte) {
  SessionCapture& c = g_capture;
  if (c.state != kCaptureRecording) return;
  uint16_t count = c.count;
  c.buffer[count++] = byte;
  c.count = count;
  if (count == 1) c.empty = 0;  // set only by the first byte after a flush
  if (count >= kCaptureBufferSize) captureFlush();
}

void captureFlush() {
  if (g_capture.empty || g_capture.state == kCaptureClosed) {
    emptyBuffer();
    return;
  }
  if (!writeBuffer()) {
    showError("Error writing to Session Capture file!");
    closeFile(true);
  }
}

int captureClose() {
  if (g_capture.state == kCaptureClosed) return 1;
  return closeFile(false);
}

int captureShutdown() {
  if (g_capture.state == kCaptureClosed) return 1;
  captureFlush();
  if (g_capture.state == kCaptureClosed) return 0;  // the flush failed and closed it
  return captureClose();
}

uint16_t captureState() { return g_capture.state; }
const SessionCapture& sessionCapture() { return g_capture; }

void resetSessionCapture() {
  if (g_capture.file) pc::dos::close(g_capture.file);
  g_capture = kStart;
}
