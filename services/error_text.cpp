// The texts of the program's error codes: the system error numbers 1..36 and its own codes.
#include "services/error_text.h"

namespace {

// Turns an error code into a fixed text. Codes 1 to 36 index a table, the program's own codes go
// through a switch, and whatever is left, zero and negative numbers included, gets the generic
// text. The results are string constants, so they stay valid and must not be freed.
constexpr const char* kGeneric = "Generic Error!";

// The position is the error number, so the generic entries at 14 and 23..32 must stay to keep the
// later texts in place. Slot 0 is null and is not handed out.
constexpr const char* kSystemTexts[37] = {
    nullptr,
    "Invalid function number",
    "No such file or directory",
    "Path not found",
    "Too many open files",
    "Permission denied",
    "Bad file number",
    "Memory arena trashed",
    "Not enough memory",
    "Invalid memory block address",
    "Invalid environment",
    "Invalid format",
    "Invalid access code",
    "Invalid data",
    kGeneric,
    "No such device",
    "Attempted to remove current directory",
    "Not same device",
    "No more files",
    "Invalid argument",
    "Arg list too big",
    "Exec format error",
    "Cross-device link",
    kGeneric, kGeneric, kGeneric, kGeneric, kGeneric,
    kGeneric, kGeneric, kGeneric, kGeneric, kGeneric,
    "Math argument",
    "Result too large",
    "File already exists",
    "Possible deadlock",
};

}  // namespace

const char* errorCodeText(int code) {
  if (code >= 1 && code <= 36) return kSystemTexts[code];
  switch (code) {
    case kCodePrinterDevice: return "PRN, LPT1, etc. invalid here.";
    case kCodeConsoleDevice: return "CONsole device invalid here.";
    case kCodeSerialDevice: return "COM1, COM2, etc. invalid here.";
    case kCodeDiskFull: return "Destination disk is full!";
    // Also reached by kCodeCriticalError, which has no text of its own here.
    default: return kGeneric;
  }
}
