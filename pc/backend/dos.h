// The host's side of the DOS services. The host installs its implementation of every
// service at start-up (a table of functions, as the key source is installed); the
// program calls them through pc/dos.h. Also the calls only the host makes: mapping DOS
// drives to host directories, host paths, and the command hooks.
#pragma once
#include <string>
#include <vector>

#include "pc/dos.h"

namespace pc::dos {

// Map drive letter (A..Z) to a host directory. C: defaults to the user's home. An
// empty directory unmaps the drive. The drive's current directory becomes its root
// (the current drive keeps its current directory).
void mapDrive(char letter, const std::string& hostDirectory);
bool driveMapped(char letter);
std::string driveRoot(char letter);          // host directory; empty when unmapped
// Host directory of the current drive's current directory (the start directory of
// the process until the program changes it).
std::string hostCurrentDirectory();
// The host path a DOS path names (empty on an unmapped drive, which raises the
// critical error "drive not ready" for that drive). Existing components are matched
// without regard to case; a missing last component is kept as written.
// NUL gives "/dev/null"; the other devices have no host path (empty, dosError() 15).
std::string hostPath(const std::string& dosPath);
// Called before and after a command so the terminal can leave and resume.
void setCommandHooks(void (*before)(), void (*after)());

// Every service, as the host implements it (see pc/dos.h for what each does).
struct Services {
  void (*mapDrive)(char letter, const std::string& hostDirectory);
  bool (*driveMapped)(char letter);
  std::string (*driveRoot)(char letter);
  std::string (*hostCurrentDirectory)();
  std::string (*hostPath)(const std::string& dosPath);
  void (*setCommandHooks)(void (*before)(), void (*after)());
  File* (*open)(const std::string& path, const char* mode);
  int (*close)(File* file);
  size_t (*read)(File* file, void* buffer, size_t bytes);
  size_t (*write)(File* file, const void* buffer, size_t bytes);
  int (*getChar)(File* file);
  int (*putChar)(File* file, int ch);
  int (*putString)(File* file, const char* text);
  char* (*getLine)(File* file, char* buffer, int size);
  bool (*atEnd)(File* file);
  bool (*hasError)(File* file);
  int (*flush)(File* file);
  long (*tell)(File* file);
  int (*seek)(File* file, long offset, int whence);
  long (*length)(File* file);
  int (*setLength)(File* file, long bytes);
  int (*getFileTime)(File* file, uint16_t& date, uint16_t& time);
  int (*setFileTime)(File* file, uint16_t date, uint16_t time);
  int (*remove)(const std::string& path);
  int (*rename)(const std::string& from, const std::string& to);
  int (*makeDirectory)(const std::string& path);
  int (*removeDirectory)(const std::string& path);
  int64_t (*fileModified)(const std::string& path);
  int (*setFileModified)(const std::string& path, int64_t secondsSince1970);
  int64_t (*fileModifiedLocal)(const std::string& path);
  int (*setFileModifiedLocal)(const std::string& path, int64_t localSeconds);
  int (*findFirst)(const std::string& pattern, uint8_t attributes, FindData& data);
  int (*findNext)(FindData& data);
  void (*findClose)(FindData& data);
  void (*packDosTime)(int64_t secondsSince1970, uint16_t& date, uint16_t& time);
  int64_t (*unpackDosTime)(uint16_t date, uint16_t time);
  int64_t (*freeSpace)(int drive);
  int (*currentDrive)();
  int (*setCurrentDrive)(int drive);
  std::string (*currentDirectory)();
  int (*changeDirectory)(const std::string& path);
  int (*commitFile)(File* file);
  int (*replaceFile)(const std::string& from, const std::string& to);
  SafeSave (*saveFileSafely)(const std::string& path, const void* data, size_t bytes,
                             const std::string& temporary, const std::string& backup);
  int (*runCommand)(const std::string& commandLine);
  std::string (*quoteArgument)(const std::string& text);
  void (*beforeCommand)();
  void (*afterCommand)();
  // The outside program: `programDirectory` and `directory` are host directories here.
  std::string (*findExternalProgram)(const std::string& name, const std::string& programDirectory);
  bool (*startExternalProgram)(const std::string& path, const std::vector<std::string>& args,
                               const std::string& directory, std::string& error);
  int (*externalProgramRead)();
  size_t (*externalProgramRoom)();
  bool (*externalProgramWrite)(uint8_t byte);
  void (*serviceExternalProgram)();
  bool (*externalProgramFinished)(int& status);
  void (*stopExternalProgram)();
};
void installServices(const Services& services);

}  // namespace pc::dos
