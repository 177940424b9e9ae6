// File-name and file-pattern prompts: edit, trim, upper-case, test, report, repeat.
#include "ui/prompts.h"

#include <cstring>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "ui/line_editor.h"
#include "ui/message_box.h"
#include "services/strings.h"
#include "ui/window.h"

namespace {

constexpr int kMaxPromptField = 60;

void openPromptWindow(const char* title, const char* prompt) {
  openWindow(4, 9, 74, 15, {.frameStyle = 3, .frameColor = 14, .backColor = 7, .foreColor = 0}, title);
  writeAt(3, 3, -1, prompt);
  writeAt(3, 5, -1, ">");
  setTextAttribute(reverseAttr());
}

// The edited text trimmed and upper-cased into name.
void cleanName(const char* edited, char* name) {
  std::strcpy(name, trimBoth(edited));
  upperCase(name);
}

// Edits working at (4,5); false on Esc.
bool editName(char* working, int maxLength) {
  int width = maxLength < kMaxPromptField ? maxLength : kMaxPromptField;
  if (width < 1) width = 1;
  gotoXY(4, 5);
  return editLine(working, width, false) == 1;
}

// Tries the name for reading: 0 when it opens, else the error number, or the
// critical-error code when the handler has already reported the failure. Device names
// give their codes without opening the device.
int testName(const char* name, bool& opened) {
  opened = false;
  int device = deviceNameCode(name);
  if (device) {
    opened = true;
    return device;
  }
  pc::dos::setDosError(0);
  clearCriticalError();
  pc::dos::File* file = pc::dos::open(name, "rb");
  int outcome = file ? 0 : pc::dos::dosError();
  if (file) {
    opened = true;
    pc::dos::close(file);
  } else if (outcome == 0) {
    outcome = pc::dos::kErrNoEntry;
  }
  if (criticalErrorOccurred()) outcome = kCodeCriticalError;
  clearCriticalError();
  return outcome;
}

int testPattern(const char* pattern) {
  int device = deviceNameCode(pattern);
  if (device) return device;
  clearCriticalError();
  pc::dos::FindData data;
  int found = pc::dos::findFirst(pattern, 0, data);
  if (found == 0) pc::dos::findClose(data);
  int outcome = found;
  if (criticalErrorOccurred()) outcome = kCodeCriticalError;
  clearCriticalError();
  return outcome;
}

void copyBack(char* path, const char* name, int maxLength) {
  int n = static_cast<int>(std::strlen(name));
  if (n > maxLength) n = maxLength < 0 ? 0 : maxLength;
  std::memcpy(path, name, static_cast<size_t>(n));
  path[n] = 0;
}

// What a prompt's test made of a cleaned name: the code found, and, when the caller
// accepts it, the prompt's result.
struct Verdict {
  int outcome;
  bool accepted;
  int result;
};

// The prompt's edit loop: an accepted name is copied back and ends it with its result;
// any other shows its error (a critical error has been reported by the handler) and
// the user edits again; Esc ends it with 0.
template <class Test>
int runPrompt(char* path, const char* title, const char* prompt, int maxLength, Test test) {
  openPromptWindow(title, prompt);
  char working[256] = {};
  std::strncpy(working, path, 255);
  char name[256];
  int result = 0;
  while (editName(working, maxLength)) {
    cleanName(working, name);
    Verdict verdict = test(name);
    if (verdict.accepted) {
      copyBack(path, name, maxLength);
      result = verdict.result;
      break;
    }
    if (verdict.outcome != kCodeCriticalError) showErrorCode(verdict.outcome);
  }
  closeWindow();
  cursorNormal();
  return result;
}

}  // namespace

int deviceNameCode(const char* name) {
  size_t n = std::strlen(name);
  if (n == 3) {
    if (std::strcmp(name, "CON") == 0) return kCodeConsoleDevice;
    if (std::strcmp(name, "PRN") == 0) return kCodePrinterDevice;
    if (std::strcmp(name, "AUX") == 0 || std::strcmp(name, "NUL") == 0) return kCodeSerialDevice;
  } else if (n == 4) {
    if (std::strncmp(name, "COM", 3) == 0) return kCodeSerialDevice;
    if (std::strncmp(name, "LPT", 3) == 0) return kCodePrinterDevice;
  }
  return 0;
}

int promptFileName(char* path, const char* title, const char* prompt, int maxLength,
                   int acceptedCount, const int* acceptedCodes) {
  return runPrompt(path, title, prompt, maxLength, [&](const char* name) {
    bool opened = false;
    int outcome = testName(name, opened);
    bool accepted = false;
    for (int i = 0; i < acceptedCount; ++i) accepted = accepted || acceptedCodes[i] == outcome;
    return Verdict{outcome, accepted, !opened ? -1 : (outcome >= 300 && outcome <= 399 ? 2 : 1)};
  });
}

int promptFilePattern(char* path, const char* title, const char* prompt, int maxLength) {
  return runPrompt(path, title, prompt, maxLength, [](const char* name) {
    int outcome = testPattern(name);
    return Verdict{outcome, outcome == 0, 1};
  });
}
