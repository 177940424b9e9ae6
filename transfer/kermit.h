// Protocol 7: basic Kermit sessions, sending any number of files and receiving them
// into the download directory.
#pragma once
#include "transfer/dispatcher.h"

// path: a file name or wildcard pattern. 0 success, 1 failure.
int kermitSend(KermitSettings& settings, char* path);
// directory: the download directory ending in "\". 0 success, 1 failure.
int kermitReceive(KermitSettings& settings, char* directory);
