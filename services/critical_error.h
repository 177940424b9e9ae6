// The DOS critical-error hook: the first disk or device error after a clear is reported
// once in a red box and the failing operation fails back to its caller.
#pragma once
#include "pc/dos.h"

int setCriticalErrorHook(bool on);   // previous nesting count
int criticalErrorHookCount();
void clearCriticalError();
bool criticalErrorOccurred();
void criticalErrorHandler(const pc::dos::CriticalError& error);
// The text for a DOS critical-error code 0..15 (others read as "general failure").
const char* criticalErrorText(int code);
