// What the DOS service files share among themselves: path resolution and the raising
// of errors for a drive or a device.
#pragma once
#include <cstdio>
#include <string>

namespace pc::dos::detail {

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

}  // namespace pc::dos::detail
