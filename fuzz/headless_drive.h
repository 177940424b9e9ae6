// For the file-loader fuzz targets: the toolkit on the virtual clock (its message boxes
// then cost no time), a fresh temporary directory as drive T:, and the fuzz input
// written there as the file under test.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "checks.h"
#include "pc/backend/clock.h"
#include "pc/backend/dos.h"
#include "pc/video.h"
#include "ui/window.h"

namespace fuzzcheck {

inline std::string& headlessFile() {
  static std::string path;
  return path;
}

// Returns the host path of T:\fileName; the directory goes at exit.
inline const std::string& setUpHeadlessDrive(const char* fileName) {
  pc::useVirtualClock(pc::DateTime{2024, 1, 1, 12, 0, 0, 0, 1});
  pc::setVideoMode(3);
  resetTextState();
  static char directory[] = "/tmp/vortel-fuzz-XXXXXX";
  require(mkdtemp(directory) != nullptr);
  pc::dos::mapDrive('T', directory);
  headlessFile() = std::string(directory) + "/" + fileName;
  std::atexit([] {
    std::remove(headlessFile().c_str());
    rmdir(directory);
  });
  return headlessFile();
}

inline void writeHeadlessFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(headlessFile().c_str(), "wb");
  require(file != nullptr);
  require(std::fwrite(data, 1, size, file) == size);
  require(std::fclose(file) == 0);
}

}  // namespace fuzzcheck
