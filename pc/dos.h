// DOS services as the program sees them, on the host's files: DOS paths (drives, "\"
// or "/", names found without regard to case), the device names, open modes with
// text-mode translation, directory search, disk space, dates, the current drive and
// directory, the critical-error hook, the command interpreter and the printer. Failures
// set dosError() to the program's error numbers (2 "No such file or directory", 5
// "Permission denied", 35 "File already exists", ...). The host's side (drive mapping,
// and the services themselves, which the host installs at start-up) is in
// pc/backend/dos.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::dos {

// DOS error numbers used by the program (the C library numbering of the DOS compilers).
enum : int {
  kErrNone = 0, kErrNoEntry = 2, kErrNoPath = 3, kErrTooManyOpen = 4, kErrAccess = 5,
  kErrBadHandle = 6, kErrNoMemory = 8, kErrInvalid = 19, kErrNoSpace = 28,
  kErrExists = 35, kErrNoDevice = 15, kErrCrossDevice = 22, kErrNoMoreFiles = 18,
  kErrGeneric = 14, kErrRemoveCurrent = 16,
};
int dosError();                  // error number of the last failing call
void setDosError(int error);

// --- Paths -----------------------------------------------------------------------
// Device named by a path ("CON", "PRN", "AUX", "NUL", "COM1".."COM8", "LPT1".."LPT3"),
// any case, with or without a trailing ":", in any directory; the canonical upper-case
// name, or empty when it is not a device. A name with an extension ("NUL.TXT") is an
// ordinary file here, so host files of such names stay reachable.
std::string deviceName(const std::string& dosPath);

// --- Files -----------------------------------------------------------------------
struct File;
// Modes: "rb" "wb" "rb+" "wb+" "ab" "a+b" "rt" "wt" "at" "r" "w" "a" (no "b": text).
// Text mode writes LF as CR LF and reads CR LF as LF; Ctrl-Z ends a text read.
// Devices: NUL reads nothing and swallows writes; PRN/LPT1..3 read nothing, and what is
// written goes to the print spooler (lpr) at close — without lpr, opening for writing
// raises a device critical error ("drive not ready", device "PRN"/"LPTn"), and a
// failing lpr raises "write fault" at close; CON, AUX and COM1..8 fail with
// kErrNoDevice (the console and the serial ports belong to the program itself).
// A file without the owner's write permission is read-only, as with the DOS attribute:
// opening it for writing or removing it fails with kErrAccess.
File* open(const std::string& path, const char* mode);
int close(File* file);                                   // 0 ok
size_t read(File* file, void* buffer, size_t bytes);
size_t write(File* file, const void* buffer, size_t bytes);
int getChar(File* file);                                 // -1 at end or error
int putChar(File* file, int ch);                         // -1 on error
int putString(File* file, const char* text);             // -1 on error
char* getLine(File* file, char* buffer, int size);       // fgets; nullptr at end
bool atEnd(File* file);
bool hasError(File* file);
int flush(File* file);
long tell(File* file);
int seek(File* file, long offset, int whence);           // whence 0 set, 1 cur, 2 end
long length(File* file);
int setLength(File* file, long bytes);                   // truncate or extend with zeros
// Packed DOS date ((year-1980)<<9 | month<<5 | day) and time (h<<11 | m<<5 | s/2).
int getFileTime(File* file, uint16_t& date, uint16_t& time);
int setFileTime(File* file, uint16_t date, uint16_t time);

// Makes what was written to the file reach the disk (the DOS "commit file" service):
// the buffered bytes go to the host and the host writes them out. 0 ok.
int commitFile(File* file);

int remove(const std::string& path);                     // 0 ok
int rename(const std::string& from, const std::string& to);  // fails if `to` exists
// Puts the file `from` in the place of `to` in one step, replacing an existing `to`:
// at every moment `to` names either the old or the new file. The change of the
// directory is committed to the disk as well. 0 ok.
int replaceFile(const std::string& from, const std::string& to);

// Saves `bytes` at `data` as the file `path` so that a crash or kill at any moment
// leaves `path` naming either its old or its new contents in full:
//  1. the data go to `temporary` (a name in the same directory; an earlier one is
//     removed) and are committed to the disk;
//  2. when `backup` is not empty and `path` exists, `backup` becomes the old file
//     (an earlier backup is removed first; a backup that cannot be made, a read-only
//     one for example, does not stop the save);
//  3. `temporary` replaces `path` in one step (replaceFile).
// Without a backup a read-only `path` is not replaced (kErrAccess, as opening it for
// writing would); with one it becomes the backup, as renaming it would.
// On failure the temporary file is removed, `path` is untouched and dosError() holds
// the number; the result tells which step failed.
enum class SafeSave { Saved, NotCreated, NotWritten, NotReplaced };
SafeSave saveFileSafely(const std::string& path, const void* data, size_t bytes,
                        const std::string& temporary, const std::string& backup);
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);
// Seconds since 1970 UTC of the file's modification, -1 when it cannot be read.
int64_t fileModified(const std::string& path);
int setFileModified(const std::string& path, int64_t secondsSince1970);
// The same counted in local time (the wall-clock time read as if it were UTC), as DOS
// file times are.
int64_t fileModifiedLocal(const std::string& path);
int setFileModifiedLocal(const std::string& path, int64_t localSeconds);

// --- Directory search --------------------------------------------------------------
enum : uint8_t { kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                 kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20 };
struct FindData {
  char name[256];                // the entry's name as the host has it
  uint8_t attributes;
  uint16_t date, time;           // packed DOS date and time
  uint32_t size;
  void* search;                  // the search in progress (owned by find*)
};
// Wildcards "*" and "?" in the last component, matched without regard to case;
// "*.*" and "*" match every name, "NAME.*" also NAME. 0 found, else kErrNoEntry,
// kErrNoPath (no such directory), kErrNoDevice (unmapped drive) / kErrNoMoreFiles.
// Ordinary, read-only and archive entries are always found; hidden (names starting
// with "."), system (neither file nor directory) and directory entries only when
// `attributes` asks for them. "." and ".." are never listed. Entries come in name
// order. The incoming `search` is not trusted, so a FindData need not be initialised;
// a search ends itself when it runs out, findClose ends it early.
int findFirst(const std::string& pattern, uint8_t attributes, FindData& data);
int findNext(FindData& data);
void findClose(FindData& data);
// Packed DOS date and time of a host time (seconds since 1970 UTC) in local time, and back.
void packDosTime(int64_t secondsSince1970, uint16_t& date, uint16_t& time);
int64_t unpackDosTime(uint16_t date, uint16_t time);

// --- Drives and directories --------------------------------------------------------
int64_t freeSpace(int drive);     // bytes; drive 0 = current, 1 = A:, ...; -1 on error
int currentDrive();               // 0 = A:
int setCurrentDrive(int drive);   // 0 ok; an unmapped drive fails with kErrNoDevice
// DOS form, for example "C:\VORTEL"; a current directory outside the drive's root
// (after changing to an absolute host path) is given as its host path.
std::string currentDirectory();
// "D:\X" changes D:'s current directory, as DOS does; 0 ok, else kErrNoPath.
int changeDirectory(const std::string& path);

// --- Critical errors ---------------------------------------------------------------
struct CriticalError {
  bool disk;                      // disk error (drive valid) or character device
  int drive;                      // 0 = A:
  int code;                       // 0 write protect, 2 drive not ready, 9 out of paper,
                                  // 10 write fault, 11 read fault, 12 general failure, ...
  char deviceName[9];             // 8 characters, blank padded, for a character device
};
using CriticalErrorHandler = void (*)(const CriticalError& error);
CriticalErrorHandler getCriticalErrorHandler();
void setCriticalErrorHandler(CriticalErrorHandler handler);
// Calls the installed handler (none installed: the operation just fails).
void raiseCriticalError(const CriticalError& error);

// --- Command interpreter and printer ---------------------------------------------
// Runs a command line through the host shell (/bin/sh -c; an empty one starts the
// user's $SHELL) in the current drive's current directory, with the user's terminal in
// normal mode; returns the exit status (128 + n after signal n, -1 when it could not
// start). The program ignores Ctrl-C meanwhile; the command gets it.
int runCommand(const std::string& commandLine);
// `text` as one word of a command line, taken literally by the shell (single quotes).
// Names from the user or the remote go into command lines only this way.
std::string quoteArgument(const std::string& text);
// What runCommand does before and after a command (the terminal handed to the user and
// taken back), for other programs that get the user's terminal for a while.
void beforeCommand();
void afterCommand();

// An outside program run directly, never through a shell, with its standard input and
// output on pipes the caller relays and its standard error on the user's terminal, which
// it has while it runs (one at a time; the program ignores Ctrl-C meanwhile).
// The program `name` names: a name with a directory in it is that DOS path; a bare name
// is the file of that name in the DOS directory `programDirectory` (letter case ignored),
// else the first match on the host's search path. Empty when none can be run.
std::string findExternalProgram(const std::string& name, const std::string& programDirectory);
// The path an outside program is given for a DOS path: the host's name for it (a
// directory keeps its trailing separator); as written when it has none.
std::string externalArgumentPath(const std::string& dosPath);
// Starts `program` (from findExternalProgram) with `args`, each one argument, in the
// current DOS directory. False with `error` set.
bool startExternalProgram(const std::string& program, const std::vector<std::string>& args,
                          std::string& error);
// Next byte the program wrote, or -1 when none is waiting.
int externalProgramRead();
// Room for bytes to the program, and queueing one (false when there is no room).
size_t externalProgramRoom();
bool externalProgramWrite(uint8_t byte);
// Moves what is queued, reads what arrived, notes the program's end.
void serviceExternalProgram();
// True once the program has ended and everything it wrote has been read; `status` is
// its exit status (128 + n after signal n).
bool externalProgramFinished(int& status);
// Ends the program if it still runs, closes the pipes and gives the terminal back.
void stopExternalProgram();

}  // namespace pc::dos
