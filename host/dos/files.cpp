// Open files with the DOS open modes: text mode turns LF into CR LF on write, CR LF
// into LF on read and ends a read at Ctrl-Z. Devices NUL and PRN/LPTn are files too.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/dos/dos_internal.h"

// A handle is created by wrap and deleted by close. `failed` is never reset once set, whereas seek
// clears `ended`.
struct pc::dos::File {
  std::FILE* fp = nullptr;
  bool text = false;
  bool ended = false;         // a text read met Ctrl-Z
  bool failed = false;
  enum { kNone, kRead, kWrite } last = kNone;
  int drive = 0;
  std::string printer;        // device name while spooling to the printer
  bool printed = false;       // something was written to the printer
};

namespace host::dos {
namespace {

constexpr int kCtrlZ = 0x1A;

bool hasWildcard(const std::string& path) {
  return path.find_first_of("*?") != std::string::npos;
}

// The null result lets the functions that open files record the error and return in one statement.
File* fail(int hostErrno, int drive, bool writing) {
  detail::fail(hostErrno, drive, writing);
  return nullptr;
}

File* failWith(int number) {
  setDosError(number);
  return nullptr;
}

File* wrap(std::FILE* fp, bool text, int drive) {
  File* file = new File;
  file->fp = fp;
  file->text = text;
  file->drive = drive;
  return file;
}

File* openDevice(const std::string& device, bool writing, bool text) {
  bool printer = device == "PRN" || device.compare(0, 3, "LPT") == 0;
  // Other device names are refused, so past this line the device is NUL or a printer.
  if (device != "NUL" && !printer) return failWith(kErrNoDevice);
  if (printer && writing) {
    if (!detail::spoolerAvailable()) {
      detail::raiseDeviceError(device, detail::kCritNotReady);
      return failWith(kErrNoDevice);
    }
    std::FILE* spool = detail::openSpool();
    // The spool is a host file, so its failure is reported against the current drive, as a printer
    // has none.
    if (!spool) return fail(errno, detail::currentDriveIndex(), true);
    File* file = wrap(spool, text, 0);
    file->printer = device;
    return file;
  }
  // Serves NUL and also a printer opened only for reading: reads end at once and writes vanish.
  // The "e" keeps the descriptor out of commands started meanwhile.
  std::FILE* fp = std::fopen("/dev/null", "r+e");
  if (!fp) return fail(errno, detail::currentDriveIndex(), writing);
  return wrap(fp, text, 0);
}

// Called before each transfer. After seek `last` is kNone and neither step runs, because the seek
// itself already allows a change of direction.
void prepare(File* file, bool forWrite) {
  // C streams need a flush or seek between a write and a read.
  if (forWrite && file->last == File::kRead) std::fseek(file->fp, 0, SEEK_CUR);
  if (!forWrite && file->last == File::kWrite) std::fflush(file->fp);
  file->last = forWrite ? File::kWrite : File::kRead;
}

// errno was cleared before the call; left at 0 it is an earlier failure still flagged.
void streamFailed(File* file, bool writing) {
  file->failed = true;
  if (errno) detail::fail(errno, file->drive, writing);
  else setDosError(kErrAccess);
}

// Next byte of a text read, -1 at the end (Ctrl-Z included).
int textByte(File* file) {
  // Ctrl-Z holds until a seek, so later text reads do not run on into the bytes behind it.
  if (file->ended) return -1;
  int c = std::getc(file->fp);
  if (c == kCtrlZ) {
    file->ended = true;
    return -1;
  }
  if (c == '\r') {
    int next = std::getc(file->fp);
    if (next == '\n') return '\n';
    // A CR without LF is kept and the byte after it is put back: "\rA" reads as CR, then A. At the
    // end of the file there is nothing to put back.
    if (next != EOF) std::ungetc(next, file->fp);
  }
  return c;
}

}  // namespace

File* open(const std::string& path, const char* mode) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return failWith(kErrInvalid);
  bool plus = std::strchr(mode, '+') != nullptr;
  // Text is the default: "w" translates line ends, "wb" does not.
  bool text = std::strchr(mode, 'b') == nullptr;
  // Update modes count as writing, so "r+" on a read-only file is refused below.
  bool writing = mode[0] != 'r' || plus;
  if (path.empty()) return failWith(kErrNoEntry);

  std::string device = deviceName(path);
  // Devices are recognised before the path is resolved, so they need no existing directory or
  // mapped drive.
  if (!device.empty()) return openDevice(device, writing, text);
  if (hasWildcard(path)) return failWith(kErrNoEntry);

  detail::Resolved target;
  if (!detail::resolve(path, target)) return nullptr;
  // Checked in advance because the host lets the superuser open such a file for writing regardless
  // of its permissions.
  if (writing && detail::readOnlyFile(target.host)) return failWith(kErrAccess);

  std::string hostMode(1, mode[0]);
  if (plus) hostMode += '+';
  hostMode += "be";  // binary on the host; close-on-exec so commands do not inherit it
  errno = 0;
  std::FILE* fp = std::fopen(target.host.c_str(), hostMode.c_str());
  if (!fp) {
    // The host gives ENOENT both for a missing file and for a missing directory above it; DOS has
    // separate numbers, so parentExists decides.
    if (errno == ENOENT && !target.parentExists) return failWith(kErrNoPath);
    return fail(errno, target.drive, writing);
  }
  struct stat info;
  // The host allows a directory to be opened for reading and fails only on the first read, so it
  // is turned away here.
  if (fstat(fileno(fp), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(fp);
    return failWith(kErrAccess);
  }
  return wrap(fp, text, target.drive);
}

int close(File* file) {
  if (!file) {
    setDosError(kErrBadHandle);
    return -1;
  }
  int result = 0;
  // Flushed first so that printSpool sees every byte, and so that a failed write is reported
  // before the handle goes.
  if (std::fflush(file->fp) != 0) {
    detail::fail(errno, file->drive, true);
    result = -1;
  }
  // A spool that nothing was written to, or that could not be flushed, is not sent to the printer.
  if (!file->printer.empty() && file->printed && result == 0 &&
      !detail::printSpool(file->fp)) {
    detail::raiseDeviceError(file->printer, detail::kCritWriteFault);
    setDosError(kErrAccess);
    result = -1;
  }
  // An error here is recorded only if none came before, so the first cause stays in dosError.
  if (std::fclose(file->fp) != 0 && result == 0) {
    detail::fail(errno, file->drive, true);
    result = -1;
  }
  // The handle is gone even when -1 is returned; closing it a second time is not allowed.
  delete file;
  return result;
}

size_t read(File* file, void* buffer, size_t bytes) {
  prepare(file, false);
  auto* out = static_cast<unsigned char*>(buffer);
  size_t count = 0;
  errno = 0;
  if (!file->text) {
    count = std::fread(out, 1, bytes, file->fp);
  } else {
    // The count is of bytes after translation: "a\r\nb" takes four bytes from the file and yields
    // three.
    while (count < bytes) {
      int c = textByte(file);
      if (c < 0) break;
      out[count++] = static_cast<unsigned char>(c);
    }
  }
  // A short count alone just means the end of the file or Ctrl-Z; only the stream's error flag
  // makes it a failure.
  if (count < bytes && std::ferror(file->fp)) streamFailed(file, false);
  return count;
}

size_t write(File* file, const void* buffer, size_t bytes) {
  prepare(file, true);
  const auto* in = static_cast<const unsigned char*>(buffer);
  errno = 0;
  size_t done;
  if (!file->text) {
    done = std::fwrite(in, 1, bytes, file->fp);
  } else {
    // Runs between LFs go out as they stand, each LF as CR LF; done counts the caller's
    // bytes whose translation reached the file.
    done = 0;
    while (done < bytes) {
      const void* lf = std::memchr(in + done, '\n', bytes - done);
      // For "ab\ncd" the first run is 2 bytes, CR LF follows and done becomes 3; the second run
      // finds no LF, done becomes 5 and the loop ends. The file receives 6 bytes and the caller is
      // told 5.
      size_t run = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - (in + done)) : bytes - done;
      size_t written = run ? std::fwrite(in + done, 1, run, file->fp) : 0;
      done += written;
      // If CR LF cannot be written in full, the LF stays uncounted, so done falls short of bytes
      // and the failure is reported.
      if (written < run || !lf || std::fwrite("\r\n", 1, 2, file->fp) < 2) break;
      ++done;
    }
  }
  // A partial write counts too, so close still sends what reached the spool.
  if (done > 0) file->printed = true;
  if (done < bytes) streamFailed(file, true);
  return done;
}

int getChar(File* file) {
  unsigned char c;
  // Bytes come back as 0 to 255, so 0xFF is not mistaken for the -1 of end or error.
  return host::dos::read(file, &c, 1) == 1 ? c : -1;
}

int putChar(File* file, int ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return host::dos::write(file, &c, 1) == 1 ? c : -1;
}

int putString(File* file, const char* text) {
  size_t length = std::strlen(text);
  return host::dos::write(file, text, length) == length ? 0 : -1;
}

char* getLine(File* file, char* buffer, int size) {
  if (size <= 0) return nullptr;
  int count = 0;
  // One place is kept for the terminator: with size 5, "abcdef" gives "abcd" and the next call
  // goes on at "e". Reading through read() applies the text translation and the Ctrl-Z rule.
  while (count < size - 1) {
    unsigned char c;
    if (host::dos::read(file, &c, 1) != 1) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  // Null means nothing was read, which is also the result for size 1, as the loop then never runs.
  return count > 0 ? buffer : nullptr;
}

// The stream notices its end only when a read runs into it, so after reading exactly the last byte
// this is still false.
bool atEnd(File* file) { return file->ended || std::feof(file->fp); }

bool hasError(File* file) { return file->failed || std::ferror(file->fp); }

int flush(File* file) {
  // streamFailed tells a fresh error from an older one by errno, so it has to start at 0.
  errno = 0;
  if (std::fflush(file->fp) == 0) return 0;
  streamFailed(file, true);
  return -1;
}

int commitFile(File* file) {
  // Two stages: the flush hands the stream's buffer to the host, and fsync then asks for it to
  // reach the disk.
  if (host::dos::flush(file) != 0) return -1;
  // Devices (NUL, the printer's spool) have nothing to commit.
  if (!file->printer.empty()) return 0;
  errno = 0;
  // EINVAL and EROFS say that the descriptor does not support syncing, as with the null device
  // behind NUL, so they count as success.
  if (fsync(fileno(file->fp)) == 0 || errno == EINVAL || errno == EROFS) return 0;
  streamFailed(file, true);
  return -1;
}

// The offset is in host bytes: after a text read of "a\r\n" the caller has two bytes, but the
// position is 3.
long tell(File* file) { return std::ftell(file->fp); }

int seek(File* file, long offset, int whence) {
  // Values of whence other than 1 and 2 all mean from the start.
  int host = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  file->last = File::kNone;
  if (std::fseek(file->fp, offset, host) != 0) {
    detail::fail(errno, file->drive, false);
    return -1;
  }
  // Cleared only after a successful seek, so that text reads work again after Ctrl-Z.
  file->ended = false;
  return 0;
}

long length(File* file) {
  // Buffered bytes are not yet part of the size fstat reports, so they go out first.
  std::fflush(file->fp);
  struct stat info;
  if (fstat(fileno(file->fp), &info) != 0) {
    detail::fail(errno, file->drive, false);
    return -1;
  }
  return static_cast<long>(info.st_size);
}

int setLength(File* file, long bytes) {
  if (bytes < 0) {
    setDosError(kErrInvalid);
    return -1;
  }
  // Written out before the cut; left in the buffer, they could lengthen the file again afterwards.
  std::fflush(file->fp);
  if (ftruncate(fileno(file->fp), bytes) != 0) return detail::fail(errno, file->drive, true);
  return 0;
}

int getFileTime(File* file, uint16_t& date, uint16_t& time) {
  struct stat info;
  if (fstat(fileno(file->fp), &info) != 0) return detail::fail(errno, file->drive, false);
  packDosTime(info.st_mtim.tv_sec, date, time);
  return 0;
}

int setFileTime(File* file, uint16_t date, uint16_t time) {
  // Pending writes would otherwise stamp the file again when they reach it.
  std::fflush(file->fp);
  timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(unpackDosTime(date, time));
  times[1].tv_nsec = 0;
  if (futimens(fileno(file->fp), times) != 0) return detail::fail(errno, file->drive, true);
  return 0;
}

}  // namespace host::dos
