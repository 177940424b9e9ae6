// Test fixture: a fresh temporary directory mapped as drive T: and made the current
// drive (MappedTempDrive), critical errors collected instead of shown, everything undone afterwards.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/backend/dos.h"
#include "support/temp_dir.h"
#include "support/text_files.h"

namespace dostest {

inline std::vector<pc::dos::CriticalError>& criticalErrors() {
  static std::vector<pc::dos::CriticalError> errors;
  return errors;
}

inline void collectCriticalError(const pc::dos::CriticalError& error) {
  criticalErrors().push_back(error);
}

using testsupport::removeTree;

inline void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readHostFile(const std::string& path) { return textfiles::readFile(path); }

// A fresh temporary directory mapped as drive T: and made the current drive; the drive
// before is current again, and T: unmapped, when it goes.
class MappedTempDrive {
 public:
  MappedTempDrive() : savedDrive_(pc::dos::currentDrive()) {
    pc::dos::mapDrive('T', dir_.path());
    mapped_ = pc::dos::setCurrentDrive('T' - 'A') == 0;
  }
  ~MappedTempDrive() {
    pc::dos::setCurrentDrive(savedDrive_);
    pc::dos::mapDrive('T', "");
  }
  MappedTempDrive(const MappedTempDrive&) = delete;
  MappedTempDrive& operator=(const MappedTempDrive&) = delete;
  bool mapped() const { return mapped_; }
  const std::string& root() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_{"vortel-dos"};
  int savedDrive_;
  bool mapped_ = false;
};

class TempDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.emplace();
    ASSERT_TRUE(drive_->mapped());
    root_ = drive_->root();
    savedHandler_ = pc::dos::getCriticalErrorHandler();
    pc::dos::setCriticalErrorHandler(collectCriticalError);
    criticalErrors().clear();
  }
  void TearDown() override {
    pc::dos::setCriticalErrorHandler(savedHandler_);
    drive_.reset();
  }
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }
  void make(const std::string& relative, const std::string& bytes = "") const {
    writeHostFile(host(relative), bytes);
  }
  void makeDir(const std::string& relative) const { mkdir(host(relative).c_str(), 0777); }

  std::optional<MappedTempDrive> drive_;
  std::string root_;
  pc::dos::CriticalErrorHandler savedHandler_ = nullptr;
};

}  // namespace dostest
