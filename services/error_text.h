// The texts of the program's error codes: the system error numbers and its own codes.
#pragma once

// The text showErrorCode shows for an error code.
const char* errorCodeText(int code);

// Codes of the file-name prompts beside the system error numbers.
enum : int {
  kCodePrinterDevice = 300, kCodeConsoleDevice = 301, kCodeSerialDevice = 302,
  kCodeDiskFull = 401, kCodeCriticalError = 32767,
};
