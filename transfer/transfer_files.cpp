/*
 * Wraps the DOS file calls so that the protocols share one error policy: most operations clear the
 * critical-error flag first and test it afterwards, and a DOS error box appears only if the
 * handler has not already reported the failure. Received data flows from writeReceivedBlock
 * through writeTransferBlock to the progress display. Wildcard enumeration keeps one search in
 * file-level state, steered by the shared wildcardRestart flag. The remaining helpers build paths
 * and convert lengths and times, with 0 standing for unknown.
 */
#include "transfer/transfer_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "transfer/status_window.h"
#include "transfer/transfer_values.h"
#include "services/critical_error.h"
#include "ui/message_box.h"
#include "services/paths.h"
#include "services/strings.h"

namespace {

// Callers pass path buffers without a size, so each buffer a routine here writes a path into must
// hold this many bytes.
constexpr int kPathSize = 256;

// One search exists for the whole program; g_find may be used only while g_searching is true.
pc::dos::FindData g_find;
bool g_searching = false;

// The DOS error box for the last failure, unless the critical-error handler has told
// the user already.
void reportDosError() {
  if (!criticalErrorOccurred()) showErrorCode(pc::dos::dosError() ? pc::dos::dosError() : pc::dos::kErrGeneric);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int year, int month, int day) {
  // January and February count as months 10 and 11 of the previous year, which puts the leap day
  // at the very end of the shifted year.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Months run from March = 0, and 153 is the length of March to July: April gives (153 + 2) / 5 =
  // 31 days before it.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
  // 1980-01-01: era 4, day of era 138732, so 584388 + 138732 - 719468 = 3652.
  return era * 146097 + dayOfEra - 719468;
}

bool isPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

bool openTransferFile(TransferFile*& file, const char* path, const char* mode) {
  forgetTransferStatus();
  clearCriticalError();
  // Without this, an old code from an earlier call could be shown as the reason for this failure.
  pc::dos::setDosError(0);
  file = pc::dos::open(trimBoth(path), mode);
  if (file) return true;
  reportDosError();
  return false;
}

bool closeTransferFile(TransferFile* file) {
  if (!file) return false;
  clearCriticalError();
  // The close runs before the flag is tested, because writing out buffered data can itself raise a
  // critical error. The pointer must not be used again, whatever the result.
  return pc::dos::close(file) == 0 && !criticalErrorOccurred();
}

bool seekTransferFile(TransferFile* file, uint32_t position) {
  return pc::dos::seek(file, static_cast<long>(position), 0) == 0;
}

int readTransferBlock(TransferFile* file, uint8_t* buffer, int count) {
  clearCriticalError();
  size_t n = pc::dos::read(file, buffer, static_cast<size_t>(count));
  if (pc::dos::hasError(file) || criticalErrorOccurred()) {
    reportDosError();
    return -1;
  }
  // A count below the request is not an error; 0 means nothing was left to read.
  return static_cast<int>(n);
}

int readPaddedBlock(TransferFile* file, uint8_t* buffer, int count) {
  int n = readTransferBlock(file, buffer, count);
  // The result stays the real count: 100 bytes read for a 128-byte block add 28 fill bytes and
  // still return 100, so the caller can recognise the end by 0.
  if (n >= 0 && n < count) std::memset(buffer + n, 0x1A, static_cast<size_t>(count - n));
  return n;
}

bool writeTransferBlock(TransferFile* file, const uint8_t* buffer, int count) {
  clearCriticalError();
  pc::dos::setDosError(0);
  size_t n = pc::dos::write(file, buffer, static_cast<size_t>(count));
  if (criticalErrorOccurred()) return false;
  if (n == static_cast<size_t>(count)) return true;
  int error = pc::dos::dosError();
  // A full disk is a short write, as it was on DOS.
  showErrorCode(error == 0 || error == pc::dos::kErrNoSpace ? kCodeDiskFull : error);
  return false;
}

bool writeReceivedBlock(TransferFile* file, const uint8_t* buffer, uint32_t& total, uint32_t base,
                        int count, int64_t startSeconds) {
  if (!writeTransferBlock(file, buffer, count)) return false;
  // total counts from the start of the file and base is where this transfer began: with base 5000,
  // a first block of 1024 makes total 6024 and shows 1024. A failed write leaves total alone.
  total += static_cast<uint32_t>(count);
  showTransferProgress(total - base, startSeconds);
  return true;
}

bool transferFileAtEnd(TransferFile* file) {
  if (criticalErrorOccurred()) return true;
  if (pc::dos::atEnd(file)) return true;
  // atEnd is only known after a read; compare the position with the length as well.
  long here = pc::dos::tell(file);
  // An empty file is at its end at once (0 >= 0); a failed tell gives a negative position and
  // counts as not at the end.
  return here >= 0 && here >= pc::dos::length(file);
}

int resolveNameCollision(char* path) {
  char candidate[kPathSize];
  // The search works on a copy, so path keeps its old value when -1 or -2 is returned.
  std::snprintf(candidate, sizeof candidate, "%s", path);
  for (;;) {
    clearCriticalError();
    TransferFile* file = pc::dos::open(candidate, "rb");
    // A name counts as free when it cannot be opened for reading; only the critical-error flag
    // tells a drive problem from that.
    if (!file && !criticalErrorOccurred()) {
      std::snprintf(path, kPathSize, "%s", candidate);
      return 0;
    }
    if (criticalErrorOccurred()) {
      if (file) pc::dos::close(file);
      showErrorAck("File open error!");
      return -2;
    }
    pc::dos::close(file);
    size_t n = std::strlen(candidate);
    char& last = candidate[n ? n - 1 : 0];
    // 'P' becomes '0' and '3' becomes '4', so DATA.003 tries only .004 to .009. After '9' comes
    // ':', which the test below rejects.
    char next = (last >= '0' && last <= '9') ? static_cast<char>(last + 1) : '0';
    if (n == 0 || next > '9') {
      showErrorAck("Too many versions of same file!");
      return -1;
    }
    last = next;
  }
}

bool nextMatchingFile(const char* pattern, char* path) {
  int found;
  if (wildcardRestart()) {
    // The old search is closed before g_find is reused for the new one.
    if (g_searching) pc::dos::findClose(g_find);
    found = pc::dos::findFirst(trimBoth(pattern), pc::dos::kAttrArchive, g_find);
  } else {
    found = g_searching ? pc::dos::findNext(g_find) : -1;
  }
  g_searching = found == 0;
  if (found != 0) {
    // The next call begins again at the first match, so a caller must stop at the first false.
    setWildcardRestart(true);
    path[0] = 0;
    return false;
  }
  setWildcardRestart(false);
  const char* text = trimBoth(pattern);
  size_t dirLength = 0;
  for (size_t i = 0; text[i]; ++i)
    if (isPathSeparator(text[i])) dirLength = i + 1;
  std::string next(text, dirLength);
  next += g_find.name;
  std::snprintf(path, kPathSize, "%s", next.c_str());
  return true;
}

void prefixDirectory(const char* directory, char* name) {
  // The result is built apart from name, because name is also an input and would be overwritten
  // while being read.
  std::string joined = normalizeDirectory(directory);
  joined += trimBoth(name);
  std::snprintf(name, kPathSize, "%s", joined.c_str());
}

uint32_t openFileLength(TransferFile* file) {
  long length = pc::dos::length(file);
  // A negative length must not reach the cast, where it would turn into a huge unsigned value.
  return length > 0 ? static_cast<uint32_t>(length) : 0;
}

uint32_t openFileTime(TransferFile* file) {
  uint16_t date = 0, time = 0;
  if (!file || pc::dos::getFileTime(file, date, time) != 0) return 0;
  // The DOS date packs years since 1980 in 7 bits, the month in 4 and the day in 5: 0x5821 is 44,
  // 1, 1, so 2024-01-01. The time holds seconds in steps of two.
  int64_t days = daysFromCivil(1980 + (date >> 9), (date >> 5) & 15, date & 31);
  int64_t seconds = days * 86400 + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
  return seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
}

uint32_t pathFileTime(const char* path) {
  int64_t seconds = pc::dos::fileModifiedLocal(trimBoth(path));
  return seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
}

uint32_t pathFileSize(const char* path) {
  clearCriticalError();
  TransferFile* file = pc::dos::open(trimBoth(path), "rb");
  // No error box is shown here, and a file that cannot be opened gives the same 0 as an empty one.
  if (!file) return 0;
  uint32_t length = openFileLength(file);
  pc::dos::close(file);
  return length;
}

void setFileLength(const char* path, uint32_t length) {
  // Passing 0 on would empty the file, so an unknown length leaves it as it is.
  if (length == 0) return;
  clearCriticalError();
  // This mode needs an existing file and keeps its contents, where "wb" would empty it first.
  TransferFile* file = pc::dos::open(trimBoth(path), "rb+");
  if (!file) return;
  pc::dos::setLength(file, static_cast<long>(length));
  pc::dos::close(file);
}

void setFileTime(const char* path, uint32_t seconds) {
  if (seconds == 0) return;
  pc::dos::setFileModifiedLocal(trimBoth(path), seconds);
}
