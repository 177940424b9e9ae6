// The program's error numbers for the host's errno, and the critical errors they raise.
#include <cerrno>
#include <cstring>

#include "host/dos/dos_internal.h"

namespace host::dos {

// Only translates: it neither stores the number nor raises a critical error, so runCommand can use
// it and set the error itself.
int errorFromHostErrno(int hostErrno) {
  switch (hostErrno) {
    case 0: return kErrNone;
    case ENOENT: return kErrNoEntry;
    case ENOTDIR: case ELOOP: case ENAMETOOLONG: return kErrNoPath;
    case EMFILE: case ENFILE: return kErrTooManyOpen;
    // DOS answers "access denied" for directories opened as files, busy or non-empty
    // directories and read-only media alike.
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: case EBUSY:
    case ENOTEMPTY: case EIO: return kErrAccess;
    case EBADF: return kErrBadHandle;
    case ENOMEM: return kErrNoMemory;
    case ENODEV: case ENXIO: return kErrNoDevice;
    case EINVAL: return kErrInvalid;
    case EXDEV: return kErrCrossDevice;
    case ENOSPC: case EDQUOT: case EFBIG: return kErrNoSpace;
    case EEXIST: return kErrExists;
    default: return kErrGeneric;
  }
}

// The number is stored before a critical error is raised. EROFS while writing gives kErrAccess and
// "write protect"; the same errno while reading gives the number alone, and so does ENOSPC.
int failWithHostError(int hostErrno, int drive, bool writing) {
  int number = errorFromHostErrno(hostErrno);
  setDosError(number);
  if (hostErrno == EROFS && writing) detail::raiseDiskError(drive, detail::kCritWriteProtect);
  if (hostErrno == EIO)
    detail::raiseDiskError(drive, writing ? detail::kCritWriteFault : detail::kCritReadFault);
  return number;
}

namespace detail {

void raiseDiskError(int drive, int code) {
  CriticalError error{};
  error.disk = true;
  error.drive = drive;
  error.code = code;
  // The name field is eight characters padded with blanks; for a disk it stays blank.
  std::memset(error.deviceName, ' ', 8);
  raiseCriticalError(error);
}

void raiseDeviceError(const std::string& device, int code) {
  CriticalError error{};
  error.disk = false;
  error.drive = 0;
  error.code = code;
  std::memset(error.deviceName, ' ', 8);
  // "LPT1" is stored with four blanks after it, and a longer name is cut at eight characters. No
  // terminator is added.
  std::memcpy(error.deviceName, device.data(), device.size() < 8 ? device.size() : 8);
  raiseCriticalError(error);
}

// The constant -1 lets callers record the error and return in one statement.
int fail(int hostErrno, int drive, bool writing) {
  failWithHostError(hostErrno, drive, writing);
  return -1;
}

}  // namespace detail
}  // namespace host::dos
