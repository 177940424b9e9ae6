// Protocol 0: a text file sent as if it were typed, and what the remote sends captured
// into a file, with the translations, pacing and endings of the ASCII settings.
#pragma once
#include "transfer/dispatcher.h"

// 0 success, 1 failure.
int asciiUpload(AsciiSettings& settings, char* path);
int asciiDownload(AsciiSettings& settings, char* path);
