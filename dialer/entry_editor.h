// The phone-entry editor (an 18-item field screen) and the read-only Info screen.
#pragma once

#include "common/config_record.h"
#include "dialer/phone_directory.h"

// 1 when the user changed something and chose to save it (entry then updated), else 0.
int editPhoneEntry(DirectoryEntry& entry, const ConfigRecord& config);
// Shows the entry; true when the user pressed "E" to edit it.
bool showEntryInfo(const DirectoryEntry& entry, const ConfigRecord& config);
