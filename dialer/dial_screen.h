// The dial screen (placeholder: the dial screen module replaces this file; until then
// it shows nothing).
#pragma once
#include <cstdint>

#include "common/config_record.h"

void showDialScreen(ConfigRecord& config, uint8_t& localEcho);
