#include "script/script_state.h"

namespace {
bool g_running = false;
std::string g_lastName;
}  // namespace

void initScriptState() {
  g_running = false;
  g_lastName.clear();
}

void startScript(const char* name) {
  g_lastName = name ? name : "";
  g_running = !g_lastName.empty();
}

int scriptHook(uint8_t, ConfigRecord&, PhoneEntry&) { return 0; }
bool scriptRunning() { return g_running; }
void closeScript(bool) { g_running = false; }
const std::string& lastStartedScript() { return g_lastName; }
