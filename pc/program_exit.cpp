#include "pc/program_exit.h"

namespace pc {
namespace {
void (*g_hook)() = nullptr;
}  // namespace

void programExit() {
  if (g_hook) g_hook();
}

void setProgramExitHook(void (*hook)()) { g_hook = hook; }

}  // namespace pc
