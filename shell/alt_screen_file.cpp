// Alt-W: the characters of the whole screen appended to the screen-image file, one line
// per row. Text mode turns each row's CR LF into CR CR LF.
#include "common/config_record.h"
#include "pc/dos.h"
#include "pc/video.h"
#include "shell/commands.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

// False when a write failed.
bool writeRows(pc::dos::File* file) {
  const uint8_t* cells = pc::videoMemory();
  char line[pc::kTextColumns + 2];
  bool ok = true;
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int col = 0; col < pc::kTextColumns; ++col) line[col] = static_cast<char>(cells[(row * pc::kTextColumns + col) * 2]);
    line[pc::kTextColumns] = '\r';
    line[pc::kTextColumns + 1] = '\n';
    ok = pc::dos::write(file, line, sizeof line) == sizeof line && ok;
  }
  return ok;
}

// A failure the critical-error handler has not already reported.
void reportFailure() {
  if (!criticalErrorOccurred()) showErrorCode(pc::dos::dosError());
}

}  // namespace

void writeScreenCommand() {
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(trimBoth(g_config->screenCapturePath), "at");
  if (!file) {
    reportFailure();
    return;
  }
  int col = cursorX(), row = cursorY();
  cursorHide();
  bool written = writeRows(file);
  written = pc::dos::close(file) == 0 && written;
  cursorNormal();
  // A full disk is told as such rather than as a saved image.
  if (written) showInfo("Screen image sent to file", 2, 1, 7, 2);
  else reportFailure();
  gotoXY(col, row);
}
