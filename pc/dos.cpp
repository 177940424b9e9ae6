// The DOS services: error numbers, the critical-error hook and the device names here;
// everything that touches the host's files through the table the host installs.
#include <cctype>
#include <string>

#include "pc/backend/dos.h"

namespace pc::dos {
namespace {

// Passes nearly all DOS calls straight to a table of services that the host fills in, and adds
// logic only where a name needs interpreting: recognising device names, and turning DOS paths into
// host paths for outside programs. The table, the last error number and the critical-error handler
// are shared by the whole program. Results come back to the caller unchanged, and the forwarding
// calls here neither set nor clear the error number themselves.
int g_error = 0;
CriticalErrorHandler g_handler = nullptr;
// The forwarding calls use its entries without checking them, so installServices() has to run
// first.
Services g_services{};

}  // namespace

// Copies the whole table, so a later call replaces every entry, not just those that differ.
void installServices(const Services& services) { g_services = services; }

int dosError() { return g_error; }
void setDosError(int error) { g_error = error; }

CriticalErrorHandler getCriticalErrorHandler() { return g_handler; }
// Does not return the previous handler: fetch it with getCriticalErrorHandler() first to put it
// back later. nullptr turns the hook off.
void setCriticalErrorHandler(CriticalErrorHandler handler) { g_handler = handler; }

void raiseCriticalError(const CriticalError& error) {
  // The handler runs before this returns and gives back no value, so the caller cannot learn a
  // decision from the call itself.
  if (g_handler) g_handler(error);
}

// Takes the part after the last separator, upper-cases it, drops one trailing colon and compares
// the whole rest. "c:\dos\com2:" gives "COM2:" and then "COM2"; a path that ends in a separator
// leaves an empty name and so is no device.
std::string deviceName(const std::string& dosPath) {
  size_t start = 0;
  // A colon separates only at index 1, after a drive letter. The one ending "COM1:" is at index 4,
  // so the name before it is kept.
  for (size_t i = 0; i < dosPath.size(); ++i)
    if ((dosPath[i] == '\\' || dosPath[i] == '/') || (i == 1 && dosPath[i] == ':')) start = i + 1;
  std::string name;
  // toupper() is undefined for negative values, which a plain char above 127 may be; hence the
  // cast.
  for (size_t i = start; i < dosPath.size(); ++i)
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[i])));
  if (!name.empty() && name.back() == ':') name.pop_back();
  static const char* const kPlain[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* plain : kPlain)
    if (name == plain) return name;
  // The length test comes first so that name[3] exists, and it keeps "COM10" an ordinary file;
  // "COM0" and "COM9" fail the digit range.
  if (name.size() == 4 && name.compare(0, 3, "COM") == 0 && name[3] >= '1' && name[3] <= '8')
    return name;
  if (name.size() == 4 && name.compare(0, 3, "LPT") == 0 && name[3] >= '1' && name[3] <= '3')
    return name;
  return {};
}

void mapDrive(char letter, const std::string& hostDirectory) {
  g_services.mapDrive(letter, hostDirectory);
}
bool driveMapped(char letter) { return g_services.driveMapped(letter); }
std::string driveRoot(char letter) { return g_services.driveRoot(letter); }
std::string hostCurrentDirectory() { return g_services.hostCurrentDirectory(); }
std::string hostPath(const std::string& dosPath) { return g_services.hostPath(dosPath); }
void setCommandHooks(void (*before)(), void (*after)()) {
  g_services.setCommandHooks(before, after);
}
File* open(const std::string& path, const char* mode) { return g_services.open(path, mode); }
int close(File* file) { return g_services.close(file); }
size_t read(File* file, void* buffer, size_t bytes) { return g_services.read(file, buffer, bytes); }
size_t write(File* file, const void* buffer, size_t bytes) {
  return g_services.write(file, buffer, bytes);
}
int getChar(File* file) { return g_services.getChar(file); }
int putChar(File* file, int ch) { return g_services.putChar(file, ch); }
int putString(File* file, const char* text) { return g_services.putString(file, text); }
char* getLine(File* file, char* buffer, int size) { return g_services.getLine(file, buffer, size); }
bool atEnd(File* file) { return g_services.atEnd(file); }
bool hasError(File* file) { return g_services.hasError(file); }
int flush(File* file) { return g_services.flush(file); }
long tell(File* file) { return g_services.tell(file); }
int seek(File* file, long offset, int whence) { return g_services.seek(file, offset, whence); }
long length(File* file) { return g_services.length(file); }
int setLength(File* file, long bytes) { return g_services.setLength(file, bytes); }
int getFileTime(File* file, uint16_t& date, uint16_t& time) {
  return g_services.getFileTime(file, date, time);
}
int setFileTime(File* file, uint16_t date, uint16_t time) {
  return g_services.setFileTime(file, date, time);
}
int remove(const std::string& path) { return g_services.remove(path); }
int rename(const std::string& from, const std::string& to) { return g_services.rename(from, to); }
int makeDirectory(const std::string& path) { return g_services.makeDirectory(path); }
int removeDirectory(const std::string& path) { return g_services.removeDirectory(path); }
int64_t fileModified(const std::string& path) { return g_services.fileModified(path); }
int setFileModified(const std::string& path, int64_t secondsSince1970) {
  return g_services.setFileModified(path, secondsSince1970);
}
// Differs from fileModified() by the local offset from UTC: two hours east, 1000000 there is
// 1007200 here.
int64_t fileModifiedLocal(const std::string& path) { return g_services.fileModifiedLocal(path); }
int setFileModifiedLocal(const std::string& path, int64_t localSeconds) {
  return g_services.setFileModifiedLocal(path, localSeconds);
}
int findFirst(const std::string& pattern, uint8_t attributes, FindData& data) {
  return g_services.findFirst(pattern, attributes, data);
}
int findNext(FindData& data) { return g_services.findNext(data); }
void findClose(FindData& data) { g_services.findClose(data); }
// The seconds field holds s/2, so 13:45:31 packs as 26624 + 1440 + 15 = 28079 and the odd second
// is lost.
void packDosTime(int64_t secondsSince1970, uint16_t& date, uint16_t& time) {
  g_services.packDosTime(secondsSince1970, date, time);
}
int64_t unpackDosTime(uint16_t date, uint16_t time) { return g_services.unpackDosTime(date, time); }
// Drives count from 1 here but from 0 in currentDrive(): for C:, that one returns 2 and this one
// takes 3.
int64_t freeSpace(int drive) { return g_services.freeSpace(drive); }
int currentDrive() { return g_services.currentDrive(); }
int setCurrentDrive(int drive) { return g_services.setCurrentDrive(drive); }
std::string currentDirectory() { return g_services.currentDirectory(); }
int changeDirectory(const std::string& path) { return g_services.changeDirectory(path); }
int commitFile(File* file) { return g_services.commitFile(file); }
int replaceFile(const std::string& from, const std::string& to) {
  return g_services.replaceFile(from, to);
}
SafeSave saveFileSafely(const std::string& path, const void* data, size_t bytes,
                        const std::string& temporary, const std::string& backup) {
  return g_services.saveFileSafely(path, data, bytes, temporary, backup);
}
int runCommand(const std::string& commandLine) { return g_services.runCommand(commandLine); }
std::string quoteArgument(const std::string& text) { return g_services.quoteArgument(text); }
void beforeCommand() { g_services.beforeCommand(); }
void afterCommand() { g_services.afterCommand(); }

std::string findExternalProgram(const std::string& name, const std::string& programDirectory) {
  // A backslash, slash or colon makes the name a DOS path, so it is converted and programDirectory
  // is ignored.
  if (name.find_first_of("\\/:") != std::string::npos)
    return g_services.findExternalProgram(hostPath(name), "");
  // An empty programDirectory becomes ".", the current DOS directory.
  return g_services.findExternalProgram(name, hostPath(programDirectory.empty() ? "." : programDirectory));
}

std::string externalArgumentPath(const std::string& dosPath) {
  std::string host = hostPath(dosPath);
  // Besides falling back to the path as written, this guarantees that host.back() below has a
  // character to read.
  if (host.empty()) return dosPath;
  // A directory keeps its trailing separator, so the program sees it as one.
  char last = dosPath.empty() ? 0 : dosPath.back();
  // The check on host.back() avoids a doubled slash, as when the host path is "/" itself.
  if ((last == '\\' || last == '/') && host.back() != '/') host += '/';
  return host;
}

bool startExternalProgram(const std::string& program, const std::vector<std::string>& args,
                          std::string& error) {
  // The working directory is looked up at the moment of the call, so a drive or directory change
  // must come before it to count.
  return g_services.startExternalProgram(program, args, hostCurrentDirectory(), error);
}
int externalProgramRead() { return g_services.externalProgramRead(); }
size_t externalProgramRoom() { return g_services.externalProgramRoom(); }
bool externalProgramWrite(uint8_t byte) { return g_services.externalProgramWrite(byte); }
// A relay loop has to keep calling this, since queued bytes move and the program's end is noted
// here.
void serviceExternalProgram() { g_services.serviceExternalProgram(); }
bool externalProgramFinished(int& status) { return g_services.externalProgramFinished(status); }
void stopExternalProgram() { g_services.stopExternalProgram(); }

}  // namespace pc::dos
