// Self-closing message boxes, the OK box, the Yes/No question, the floating notice and
// the out-of-memory stop.
#pragma once
#include "services/error_text.h"

void openMessage(const char* text, int frameColor, int backColor, int foreColor, int frameStyle);
void showInfo(const char* text, int frameColor, int backColor, int foreColor, int frameStyle);
void showError(const char* text);
void showErrorAck(const char* text);
void showErrorCode(int code);
void showOkBox(const char* text, int frameColor, int backColor, int foreColor, int frameStyle);
int askYesNo(const char* question, bool defaultYes, int frameColor);
int showFloatingNotice(const char* text, int frameStyle);
[[noreturn]] void fatalOutOfMemory();

