// Test fixture: a fresh temporary directory mapped as drive T: and made the current
// drive, critical errors collected instead of shown, everything undone afterwards.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/backend/dos.h"

namespace dostest {

inline std::vector<pc::dos::CriticalError>& criticalErrors() {
  static std::vector<pc::dos::CriticalError> errors;
  return errors;
}

inline void collectCriticalError(const pc::dos::CriticalError& error) {
  criticalErrors().push_back(error);
}

inline void removeTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") removeTree(path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

inline void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/vortel-dos-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    savedDrive_ = pc::dos::currentDrive();
    savedHandler_ = pc::dos::getCriticalErrorHandler();
    pc::dos::mapDrive('T', root_);
    ASSERT_EQ(pc::dos::setCurrentDrive('T' - 'A'), 0);
    pc::dos::setCriticalErrorHandler(collectCriticalError);
    criticalErrors().clear();
  }
  void TearDown() override {
    pc::dos::setCurrentDrive(savedDrive_);
    pc::dos::mapDrive('T', "");
    pc::dos::setCriticalErrorHandler(savedHandler_);
    removeTree(root_);
  }
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }
  void make(const std::string& relative, const std::string& bytes = "") const {
    writeHostFile(host(relative), bytes);
  }
  void makeDir(const std::string& relative) const { mkdir(host(relative).c_str(), 0777); }

  std::string root_;
  int savedDrive_ = 2;
  pc::dos::CriticalErrorHandler savedHandler_ = nullptr;
};

}  // namespace dostest
