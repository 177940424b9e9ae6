// The host's DOS services: each service the PC model forwards to (installed by
// installDosServices), and what the service files share among themselves: path
// resolution and the raising of errors for a drive or a device.
#pragma once
#include <cstdio>
#include <string>

#include "pc/backend/dos.h"

namespace host::dos {

// The model's types, error numbers and calls (dosError, raiseCriticalError, ...).
using namespace pc::dos;

// The program's number for a host errno (ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5, ...;
// errnos without a fitting number give kErrGeneric).
int errorFromHostErrno(int hostErrno);
// Records a failed host call: sets dosError() and raises the critical error that belongs
// to it (EROFS while writing: "write protect"; EIO: "write fault" or "read fault") for
// `drive` (0 = A:). Returns the error number.
int failWithHostError(int hostErrno, int drive, bool writing);

// The services (see pc/dos.h and pc/backend/dos.h for what each does).
void mapDrive(char letter, const std::string& hostDirectory);
bool driveMapped(char letter);
std::string driveRoot(char letter);
std::string hostCurrentDirectory();
std::string hostPath(const std::string& dosPath);
void setCommandHooks(void (*before)(), void (*after)());
void beforeCommand();
void afterCommand();
File* open(const std::string& path, const char* mode);
int close(File* file);
size_t read(File* file, void* buffer, size_t bytes);
size_t write(File* file, const void* buffer, size_t bytes);
int getChar(File* file);
int putChar(File* file, int ch);
int putString(File* file, const char* text);
char* getLine(File* file, char* buffer, int size);
bool atEnd(File* file);
bool hasError(File* file);
int flush(File* file);
long tell(File* file);
int seek(File* file, long offset, int whence);
long length(File* file);
int setLength(File* file, long bytes);
int getFileTime(File* file, uint16_t& date, uint16_t& time);
int setFileTime(File* file, uint16_t date, uint16_t time);
int remove(const std::string& path);
int rename(const std::string& from, const std::string& to);
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);
int64_t fileModified(const std::string& path);
int setFileModified(const std::string& path, int64_t secondsSince1970);
int64_t fileModifiedLocal(const std::string& path);
int setFileModifiedLocal(const std::string& path, int64_t localSeconds);
int findFirst(const std::string& pattern, uint8_t attributes, FindData& data);
int findNext(FindData& data);
void findClose(FindData& data);
void packDosTime(int64_t secondsSince1970, uint16_t& date, uint16_t& time);
int64_t unpackDosTime(uint16_t date, uint16_t time);
int64_t freeSpace(int drive);
int currentDrive();
int setCurrentDrive(int drive);
std::string currentDirectory();
int changeDirectory(const std::string& path);
int commitFile(File* file);
int replaceFile(const std::string& from, const std::string& to);
SafeSave saveFileSafely(const std::string& path, const void* data, size_t bytes,
                        const std::string& temporary, const std::string& backup);
int runCommand(const std::string& commandLine);
std::string quoteArgument(const std::string& text);

}  // namespace host::dos

namespace host::dos::detail {

using namespace pc::dos;

// A DOS path resolved to a host path.
struct Resolved {
  std::string host;           // absolute host path
  int drive = 0;              // drive it lies on (0 = A:), for critical errors
  bool parentExists = false;  // every directory above the last component exists
};

// Resolves a DOS path. false: the drive is unmapped; the critical error "drive not
// ready" has been raised and dosError() is kErrNoDevice.
bool resolve(const std::string& dosPath, Resolved& out);

// The drive named by "X:" at the start of the path (0 = A:), or -1.
int namedDrive(const std::string& dosPath);
int currentDriveIndex();                     // 0 = A:
// A drive's current directory as a host path; empty when the drive is unmapped.
std::string driveDirectory(int drive);

// The drive whose root holds the host path (longest match), else the current drive.
int driveOfHostPath(const std::string& hostPath);

void raiseDiskError(int drive, int code);
void raiseDeviceError(const std::string& device, int code);

// Critical-error codes used here.
enum : int { kCritWriteProtect = 0, kCritNotReady = 2, kCritWriteFault = 10,
             kCritReadFault = 11 };

// Fails with the number for the host's errno (and its critical error); returns -1.
int fail(int hostErrno, int drive, bool writing);

// True when the host file exists without the owner's write permission.
bool readOnlyFile(const std::string& hostPath);

// The print spooler (lpr): whether it can be started, a spool file for what is
// written to a printer device, and handing the spooled bytes to it (true: accepted).
bool spoolerAvailable();
std::FILE* openSpool();
bool printSpool(std::FILE* spool);

}  // namespace host::dos::detail
