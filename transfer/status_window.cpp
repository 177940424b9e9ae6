/*
 * Draws the transfer status window and keeps its values current. openTransferWindow puts up the
 * frame and labels and remembers the window; the show functions then fill in values and do nothing
 * while that window is closed or covered. Errors, check type and status are redrawn only when they
 * differ from what was last drawn, so a transfer loop can report them on every pass.
 */
#include "transfer/status_window.h"

#include <cstdio>
#include <cstring>

#include "pc/clock.h"
#include "transfer/protocol_list.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_values.h"
#include "ui/window.h"

namespace {

constexpr int kValueColor = 11, kRuleColor = 8;
constexpr int kNameWidth = 50;

const WindowNode* g_window = nullptr;   // the status window's node while it is open

// What showTransferStatus drew last; -32768 is never drawn.
constexpr int kUnknown = -32768;
// Updated only when a value is really drawn, so a change reported while the window is covered
// appears with the next call after it is on top again.
int g_errors = kUnknown, g_check = kUnknown, g_status = kUnknown;

// Guards the show functions: with another window on top, their text does not belong on the screen.
bool drawing() { return g_window != nullptr && topWindow() == g_window; }

void writeValue(int col, int row, const char* text) { writeAt(col, row, kValueColor, text); }

void writeNumber(int col, int row, int width, unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%*lu", width, value);
  writeValue(col, row, text);
}

// 3725 seconds appear as " 1:02:05"; negative values as zero.
void writeDuration(int col, int row, int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[24];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  writeValue(col, row, text);
}

struct Label {
  int col, row;
  const char* download;
  const char* upload;
};
constexpr Label kLabels[] = {
    {3, 3, "Receiving:", "Sending:"},
    {35, 6, "Bytes Recd:", "Bytes Sent:"},
    {35, 7, "Bytes Expected:", "Bytes to Send:"},
    {35, 8, "Blocks Recd:", "Blocks Sent:"},
    {3, 6, "Xfer Time:", "Xfer Time:"},
    {3, 7, "Elapsed Time:", "Elapsed Time:"},
    {3, 8, "Approx. CPS:", "Approx. CPS:"},
    {3, 11, "Error Count:", "Error Count:"},
    {35, 11, "Error Correction:", "Error Correction:"},
    {3, 12, "Last Error/Message:", "Last Error/Message:"},
};

}  // namespace

void openTransferWindow(const char* protocolName, int direction) {
  char title[64];
  std::snprintf(title, sizeof title, "%s%s", protocolName,
                direction == kDirectionReceive ? " Download" : " Upload");
  openWindow(5, 6, 75, 19, {.frameStyle = 3, .frameColor = 8, .backColor = 1, .foreColor = 7}, title);
  g_window = topWindow();
  for (const Label& label : kLabels)
    writeAt(label.col, label.row, -1, direction == kDirectionReceive ? label.download : label.upload);
  char rule[80];
  int length = windowWidth() - 5 - 5 + 1;
  if (length < 0) length = 0;
  std::memset(rule, '\xC4', static_cast<size_t>(length));
  rule[length] = 0;
  writeAt(5, 4, kRuleColor, rule);
  writeAt(5, 9, kRuleColor, rule);
  // The new window is empty, so values equal to the last ones drawn must be written again.
  forgetTransferStatus();
  cursorHide();
}

void closeTransferWindow() {
  if (g_window != nullptr && topWindow() == g_window) closeWindow();
  g_window = nullptr;
}

bool transferWindowOpen() { return drawing(); }

void showTransferFileName(const char* name, int direction) {
  if (!drawing()) return;
  size_t length = std::strlen(name);
  // A long path keeps its end, where the file name is: of 60 characters the first 10 are dropped.
  // Shorter names are padded to 50 to wipe out the previous one.
  const char* shown = length > kNameWidth ? name + (length - kNameWidth) : name;
  char text[kNameWidth + 1];
  std::snprintf(text, sizeof text, "%-*s", kNameWidth, shown);
  writeValue(direction == kDirectionReceive ? 14 : 12, 3, text);
}

void showTransferProgress(uint32_t bytes, int64_t startSeconds) {
  if (!drawing()) return;
  int64_t elapsed = transferSeconds() - startSeconds;
  if (elapsed < 0) elapsed = 0;
  writeNumber(53, 6, 10, bytes);
  // Counts whole 128-byte units whatever the protocol's block size, so 300 bytes show as 2.
  writeNumber(53, 8, 10, bytes / 128);
  writeDuration(17, 7, elapsed);
  // The first second counts as a full one, which avoids a division by zero.
  writeNumber(17, 8, 8, static_cast<unsigned long>(bytes / (elapsed == 0 ? 1 : elapsed)));
}

void showTransferStatus(int errors, int checkType, int status) {
  if (!drawing()) return;
  if (errors != g_errors) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", errors);
    writeValue(16, 11, text);
    g_errors = errors;
  }
  if (checkType != g_check) {
    writeValue(53, 11, checkTypeName(checkType));
    g_check = checkType;
  }
  if (status != g_status) {
    writeValue(23, 12, transferStatusText(status));
    g_status = status;
  }
}

void showTransferEstimate(uint32_t total, int bitsPerByte) {
  if (!drawing()) return;
  // Zero means that no size is known yet: the values of the previous file are cleared.
  if (total == 0) {
    for (int row = 6; row <= 8; ++row) writeValue(17, row, "        ");
    for (int row = 6; row <= 8; ++row) writeNumber(53, row, 10, 0);
    return;
  }
  uint32_t speed = currentLineSpeed();
  // Speeds above 9600, or unknown, are estimated as 11000. The replacement is also stored, so
  // later readers of the current line speed get 11000 too.
  if (speed > 9600 || speed == 0) {
    speed = 11000;
    setCurrentLineSpeed(speed);
  }
  // At 11000 and 13 bits per byte this is 846 bytes a second, so 100000 bytes are estimated at 118
  // seconds, shown as " 0:01:58".
  uint32_t perSecond = speed / static_cast<uint32_t>(bitsPerByte > 0 ? bitsPerByte : 10);
  if (perSecond == 0) perSecond = 1;
  writeNumber(53, 7, 10, total);
  writeDuration(17, 6, total / perSecond);
}

void forgetTransferStatus() { g_errors = g_check = g_status = kUnknown; }

// Start times passed to showTransferProgress must come from this clock, because it subtracts them
// from a new reading.
int64_t transferSeconds() { return pc::calendarSeconds(); }
