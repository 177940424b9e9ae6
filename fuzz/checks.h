// Checks the fuzz targets share: a failed one aborts, which libFuzzer reports as a crash;
// a text field of a record keeps its NUL within its width.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "common/phone_entry.h"

namespace fuzzcheck {

inline void require(bool condition) {
  if (!condition) std::abort();
}

template <size_t N>
void requireTerminated(const char (&field)[N]) {
  require(std::memchr(field, 0, N) != nullptr);
}

inline void requireTextsTerminated(const PhoneEntry& e) {
  requireTerminated(e.name);
  requireTerminated(e.number);
  requireTerminated(e.scriptName);
  requireTerminated(e.logonName);
  requireTerminated(e.password);
  requireTerminated(e.lastCallDate);
  requireTerminated(e.lastCallTime);
  requireTerminated(e.reserved124);
}

}  // namespace fuzzcheck
