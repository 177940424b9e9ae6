// Paths in DOS form; "/" separates directories as well as "\".
#include "services/paths.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "services/critical_error.h"
#include "services/strings.h"

namespace {

// Shapes DOS paths and tests drives, files and directories. The text helpers return static buffers
// that their next call overwrites, and the tests clear the critical-error state around their disk
// access so that neither an old nor a new error leaks into another check. directoryWritable builds
// on normalizeDirectory and fileExists.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

char* normalizeDirectory(const char* text) {
  static char buffer[kTextBufferSize];
  std::snprintf(buffer, sizeof buffer, "%s", trimBoth(text));
  size_t n = std::strlen(buffer);
  // "c:\dos" becomes "C:\DOS\", while "C:" keeps its meaning of the drive's current directory.
  // Texts of one character or more than 79 get no separator.
  if (n >= 2 && n <= 79 && !isSeparator(buffer[n - 1]) && buffer[n - 1] != ':') {
    buffer[n] = '\\';
    buffer[n + 1] = 0;
  }
  upperCase(buffer);
  return buffer;
}

char* programDirectoryOf(const char* argv0) {
  static char buffer[kTextBufferSize];
  std::snprintf(buffer, sizeof buffer, "%s", trimLeft(argv0));
  char* cut = nullptr;
  // Keeps everything up to the last separator or colon: "C:\VT\VT.EXE" gives "C:\VT\", a bare name
  // gives an empty text.
  for (char* p = buffer; *p; ++p)
    if (isSeparator(*p) || *p == ':') cut = p;
  if (cut) cut[1] = 0;
  else buffer[0] = 0;
  return buffer;
}

char* fileNamePart(const char* path) {
  static char buffer[13];
  const char* text = trimBoth(path);
  const char* name = text;
  const char* sep = nullptr;
  for (const char* p = text; *p; ++p)
    if (isSeparator(*p)) sep = p;
  // A colon counts only without a separator, as in "A:FILE.TXT". The name is then cut to twelve
  // characters, the length of an 8.3 name.
  if (!sep) sep = std::strrchr(text, ':');
  if (sep) name = sep + 1;
  std::snprintf(buffer, sizeof buffer, "%.12s", name);
  return buffer;
}

bool driveReady(const char* path) {
  int drive = 0;
  if (path[0] && path[1] == ':') {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // Drive A is 1, so "c:" gives 3; a path without a drive letter leaves 0.
    drive = letter - 'A' + 1;
  }
  clearCriticalError();
  // The returned space is ignored; the call is made for the critical error it may raise.
  pc::dos::freeSpace(drive);
  bool ready = !criticalErrorOccurred();
  clearCriticalError();
  return ready;
}

bool fileExists(const char* path) {
  using namespace pc::dos;
  clearCriticalError();
  FindData data;
  bool found = findFirst(path, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory |
                                   kAttrArchive, data) == 0;
  if (found) findClose(data);
  clearCriticalError();
  return found;
}

bool directoryWritable(const char* dir) {
  char base[kTextBufferSize];
  std::snprintf(base, sizeof base, "%s", normalizeDirectory(dir));
  static unsigned serial = 0;
  char name[kTextBufferSize + 16];
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The odd multiplier keeps the 24-bit values of successive serials distinct, and six hex
    // digits after VT make an eight-character name.
    std::snprintf(name, sizeof name, "%sVT%06X.$$$", base, (++serial * 2654435761u) & 0xFFFFFF);
    // Opening with "wb" would empty an existing file and the test would then delete it, so a taken
    // name is passed over.
    if (fileExists(name)) continue;
    pc::dos::File* file = pc::dos::open(name, "wb");
    if (!file) return false;
    pc::dos::close(file);
    pc::dos::remove(name);
    return true;
  }
  return false;
}
