/*
 * Passes two program calls on through replaceable function pointers, tested at each call, so
 * installing nullptr disconnects either one.
 */
#include "pc/program_exit.h"

namespace pc {
namespace {
void (*g_hook)() = nullptr;
bool (*g_runEnded)() = nullptr;
}  // namespace

void programExit() {
  if (g_hook) g_hook();
}

void setProgramExitHook(void (*hook)()) { g_hook = hook; }

bool runEndedByHost() { return g_runEnded && g_runEnded(); }

void setRunEndedQuery(bool (*query)()) { g_runEnded = query; }

}  // namespace pc
