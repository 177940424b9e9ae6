/*
 * Asks the installed source anew at each call, storing no name.
 */
#include "pc/terminal_name.h"

#include "pc/backend/line.h"

namespace pc {
namespace {
const char* (*g_source)() = nullptr;
}  // namespace

void setTerminalNameSource(const char* (*source)()) { g_source = source; }

const char* terminalName() {
  const char* name = g_source ? g_source() : nullptr;
  // A null or empty name becomes UNKNOWN.
  return name && *name ? name : "UNKNOWN";
}

}  // namespace pc
