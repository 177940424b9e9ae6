// Prompts for a file name and a file pattern that check the name before accepting it.
#pragma once

// path holds at least maxLength + 1 bytes.
int promptFileName(char* path, const char* title, const char* prompt, int maxLength,
                   int acceptedCount, const int* acceptedCodes);
int promptFilePattern(char* path, const char* title, const char* prompt, int maxLength);
// The code of a DOS device name (300 printer, 301 console, 302 serial or null), else 0.
int deviceNameCode(const char* name);
