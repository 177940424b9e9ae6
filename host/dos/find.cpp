// Directory search with the DOS wildcards "*" and "?", without regard to case.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/dos/dos_internal.h"

namespace host::dos {

namespace {

// Reads a directory once, when a search starts, and then hands the matches out one at a time.
// findFirst resolves the directory part of the pattern, keeps the entries whose name and
// attributes fit, sorts them and stores them in a Search owned by the shared list. The caller's
// FindData holds a plain pointer to that Search, which findNext and findClose look up in the list
// before using it. Files created or deleted after findFirst do not change which names findNext
// returns.
struct Entry {
  std::string name;
  uint8_t attributes;
  uint16_t date, time;
  uint32_t size;
};

struct Search {
  std::vector<Entry> entries;
  size_t next = 0;
};

// Searches in progress. A program that abandons a search never closes it, so only the
// most recent ones are kept.
constexpr size_t kLiveSearches = 16;
std::deque<std::unique_ptr<Search>>& searches() {
  static auto* live = new std::deque<std::unique_ptr<Search>>;  // never destroyed, as the drives
  return *live;
}

bool same(char a, char b) {
  // The casts keep bytes above 127 from reaching tolower as negative values, for which it is
  // undefined.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// "*" any run of characters, "?" exactly one (iterative, backing up to the last "*").
bool glob(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      // Lets the last "*" take one more character and retries from there. "*.TXT" against
      // "a.b.txt" fails at "b" after the first dot, so the "*" grows until it covers "a.b" and the
      // rest matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A pattern ending in ".*" also matches the name without that dot, so "*.*" matches
// every name and "README.*" matches README.
bool matches(const std::string& pattern, const std::string& name) {
  if (glob(pattern, name)) return true;
  size_t n = pattern.size();
  return n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && glob(pattern.substr(0, n - 2), name);
}

uint8_t attributesOf(const std::string& name, const struct stat& info) {
  uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
  else if (S_ISREG(info.st_mode)) attributes |= kAttrArchive;
  else attributes |= kAttrSystem;
  if (name[0] == '.') attributes |= kAttrHidden;
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

void fill(FindData& data, const Entry& entry) {
  size_t n = std::min(entry.name.size(), sizeof data.name - 1);
  std::memcpy(data.name, entry.name.data(), n);
  data.name[n] = '\0';
  data.attributes = entry.attributes;
  data.date = entry.date;
  data.time = entry.time;
  data.size = entry.size;
}

// Compares addresses without following the pointer, so a handle whose search has left the list can
// be looked up too.
Search* live(void* search) {
  for (auto& s : searches())
    if (s.get() == search) return s.get();
  return nullptr;
}

void drop(FindData& data) {
  auto& list = searches();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == data.search) {
      list.erase(it);
      break;
    }
  data.search = nullptr;
}

}  // namespace

int findFirst(const std::string& pattern, uint8_t attributes, FindData& data) {
  data.search = nullptr;
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string directory = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // "C:\DOS\*.EXE" searches "C:\DOS", but "C:\" keeps its backslash: without it, resolve would
  // take "C:" as the drive's current directory.
  if (directory.size() >= 2 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
    directory.pop_back();
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();

  detail::Resolved where;
  if (!detail::resolve(directory, where)) return kErrNoDevice;
  // Set ahead of time for the two plain returns below, an empty name and no match.
  setDosError(kErrNoEntry);
  if (name.empty()) return kErrNoEntry;
  DIR* dir = opendir(where.host.c_str());
  if (!dir) {
    int number = errno == ENOENT || errno == ENOTDIR ? kErrNoPath : errorFromHostErrno(errno);
    setDosError(number);
    return number;
  }

  auto search = std::make_unique<Search>();
  // These kinds are listed only when the caller asks for them: with attributes 0, subdirectories
  // and dot files are left out, while read-only files still appear.
  uint8_t hiddenKinds = kAttrHidden | kAttrSystem | kAttrDirectory;
  while (const dirent* entry = readdir(dir)) {
    std::string entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (!matches(name, entryName)) continue;
    struct stat info;
    std::string full = where.host == "/" ? "/" + entryName : where.host + "/" + entryName;
    // stat follows links; lstat is the fallback for a dangling link, which is then listed as a
    // system entry. An entry that fails both is skipped.
    if (stat(full.c_str(), &info) != 0 && lstat(full.c_str(), &info) != 0) continue;
    Entry found{entryName, attributesOf(entryName, info), 0, 0, 0};
    if ((found.attributes & hiddenKinds & ~attributes) != 0) continue;
    packDosTime(info.st_mtim.tv_sec, found.date, found.time);
    found.size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
    search->entries.push_back(found);
  }
  closedir(dir);
  if (search->entries.empty()) return kErrNoEntry;
  // readdir promises no order. This one is by byte value, so "B" comes before "a".
  std::sort(search->entries.begin(), search->entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });

  fill(data, search->entries[0]);
  search->next = 1;
  // Moving the unique_ptr into the list below does not move the Search itself, so this pointer
  // stays valid until the list drops it.
  data.search = search.get();
  auto& list = searches();
  list.push_back(std::move(search));
  if (list.size() > kLiveSearches) list.pop_front();
  setDosError(kErrNone);
  return 0;
}

int findNext(FindData& data) {
  Search* search = live(data.search);
  if (!search || search->next >= search->entries.size()) {
    // Running out ends the search, so a caller that reads to the end need not call findClose.
    if (search) drop(data);
    data.search = nullptr;
    setDosError(kErrNoMoreFiles);
    return kErrNoMoreFiles;
  }
  fill(data, search->entries[search->next++]);
  return 0;
}

void findClose(FindData& data) {
  if (live(data.search)) drop(data);
  data.search = nullptr;
}

}  // namespace host::dos
