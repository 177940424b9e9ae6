// The file routines every protocol shares: open, read, write and close with their error
// boxes, name collisions, wildcard enumeration, directory prefixes, lengths and times.
// File times are seconds since 1970-01-01 00:00 counted in local time; 0 means none.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/dos.h"

using TransferFile = pc::dos::File;

// Opens the trimmed path with "rb", "wb" or "a+b". On failure the DOS error box is shown
// unless the critical-error handler already reported the problem. Every call makes the
// next showTransferStatus draw all its fields.
bool openTransferFile(TransferFile*& file, const char* path, const char* mode);
bool closeTransferFile(TransferFile* file);
bool seekTransferFile(TransferFile* file, uint32_t position);
// Bytes read, or -1 on a read error (the error box shown as for open).
int readTransferBlock(TransferFile* file, uint8_t* buffer, int count);
// As readTransferBlock; the rest of the buffer up to count is filled with Ctrl-Z.
int readPaddedBlock(TransferFile* file, uint8_t* buffer, int count);
// A write error shows the DOS error box, a short write "Destination disk is full!".
bool writeTransferBlock(TransferFile* file, const uint8_t* buffer, int count);
// Writes count bytes, adds them to total and shows progress for total - base.
bool writeReceivedBlock(TransferFile* file, const uint8_t* buffer, uint32_t& total, uint32_t base,
                        int count, int64_t startSeconds);
// True at end of file, or after a critical error.
bool transferFileAtEnd(TransferFile* file);

// Makes path name a file that does not exist yet: its last character becomes the next
// digit (or "0"), at most ten tries; FILE.ZIP gives FILE.ZI0 .. FILE.ZI9. 0 the path is
// free; -1 "Too many versions of same file!"; -2 "File open error!" (critical error).
int resolveNameCollision(char* path);

// The next file matching the pattern (normal and archive files) as the pattern's
// directory part followed by the found name, or false and an empty path when no (more)
// files match. A new search starts when wildcardRestart is set. path holds 256 bytes.
bool nextMatchingFile(const char* pattern, char* path);

// name (256 bytes) becomes the normalised directory followed by the trimmed name.
void prefixDirectory(const char* directory, char* name);

uint32_t openFileLength(TransferFile* file);
uint32_t openFileTime(TransferFile* file);
uint32_t pathFileTime(const char* path);
uint32_t pathFileSize(const char* path);
// Above 0: the file is cut or extended to exactly length bytes.
void setFileLength(const char* path, uint32_t length);
// Above 0: the file's date and time become that local time.
void setFileTime(const char* path, uint32_t seconds);
