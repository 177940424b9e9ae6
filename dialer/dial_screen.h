// The dial screen: the directory as a scrolling list with its commands.
#pragma once
#include <cstdint>

#include "common/config_record.h"

// Runs the screen until Esc, Enter, C or M, closes it, then dials the marked or
// highlighted entries (Enter, C) or a number typed by hand (M).
void showDialScreen(ConfigRecord& config, uint8_t& localEcho);

// The list drawing used by every command, in the open list window. drawEntryLine
// draws the cursor entry on `row`; drawPage draws the page from topOfPage.
void drawEntryLine(int row, const ConfigRecord& config);
void drawPage(const ConfigRecord& config);
// The list keys Up, Down, Home, End, PgUp, PgDn, Ins and Del; false for other keys.
bool dialScreenNavigationKey(int scanCode, ConfigRecord& config);
