// Critical-error handler, its flag and texts.
#include "services/critical_error.h"

#include <cstdio>
#include <cstring>

#include "ui/message_box.h"

namespace {

// Nesting depth of the hook: only the change from 0 to 1 saves and replaces the handler, and only
// the return to 0 restores it.
int g_count = 0;
pc::dos::CriticalErrorHandler g_saved = nullptr;
int g_flag = 0;

constexpr const char* kTexts[16] = {
    "write protect",  "unknown unit",       "drive not ready", "unknown command",
    "data error (CRC)", "bad request",      "seek error",      "unknown media type",
    "sector not found", "printer out of paper", "write fault", "read fault",
    "general failure", "reserved",          "reserved",        "invalid disk change"};

}  // namespace

// A code outside 0..15 reads as entry 12, "general failure".
const char* criticalErrorText(int code) { return kTexts[(code >= 0 && code <= 15) ? code : 12]; }

// Returns the depth before the call; switching off at depth 0 changes nothing.
int setCriticalErrorHook(bool on) {
  int previous = g_count;
  if (on) {
    if (g_count++ == 0) {
      g_saved = pc::dos::getCriticalErrorHandler();
      pc::dos::setCriticalErrorHandler(criticalErrorHandler);
    }
  } else if (g_count > 0 && --g_count == 0) {
    pc::dos::setCriticalErrorHandler(g_saved);
  }
  return previous;
}

int criticalErrorHookCount() { return g_count; }
void clearCriticalError() { g_flag = 0; }
bool criticalErrorOccurred() { return g_flag != 0; }

void criticalErrorHandler(const pc::dos::CriticalError& error) {
  // After the first error, later ones are silent until clearCriticalError, including one raised
  // while the notice is showing.
  if (g_flag) return;
  g_flag = 1;
  char text[80];
  if (error.disk) {
    // The low five bits pick the letter: 0 gives A, 2 gives C.
    std::snprintf(text, sizeof text, "%s - Drive %c:", criticalErrorText(error.code),
                  'A' + (error.drive & 31));
  } else {
    char name[9];
    std::memcpy(name, error.deviceName, 8);
    name[8] = 0;
    // Strips the padding from the end, so "PRN" and five blanks becomes "PRN".
    for (int i = 7; i >= 0 && (name[i] == ' ' || name[i] == 0); --i) name[i] = 0;
    std::snprintf(text, sizeof text, "%s - Device %s", criticalErrorText(error.code), name);
  }
  showError(text);
}
