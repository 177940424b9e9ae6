// The scrollback buffer of recent screen text (placeholder: the scrollback module
// replaces this file; until then the characters are only kept in memory for checks).
#pragma once
#include <cstdint>
#include <string>

void scrollbackAdd(uint8_t ch);

const std::string& scrollbackCharacters();
void clearScrollbackCharacters();
