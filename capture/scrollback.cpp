#include "capture/scrollback.h"

namespace {
std::string g_characters;
}  // namespace

void scrollbackAdd(uint8_t ch) { g_characters += static_cast<char>(ch); }
const std::string& scrollbackCharacters() { return g_characters; }
void clearScrollbackCharacters() { g_characters.clear(); }
