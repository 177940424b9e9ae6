// Path helpers and the drive, file and directory tests.
#pragma once

char* normalizeDirectory(const char* text);
char* programDirectoryOf(const char* argv0);
char* fileNamePart(const char* path);
bool driveReady(const char* path);
bool fileExists(const char* path);
bool directoryWritable(const char* dir);
