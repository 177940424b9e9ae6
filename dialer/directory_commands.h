// The dial screen's directory commands, one per key, acting on the highlighted entry
// in the open list window.
#pragma once

#include "common/config_record.h"

void markCommand(ConfigRecord& config);
void addCommand(ConfigRecord& config);
void deleteCommand(ConfigRecord& config);
void editCommand(ConfigRecord& config);
void infoCommand(ConfigRecord& config);
void findCommand(ConfigRecord& config);
void loadCommand(ConfigRecord& config);
void sortCommand(ConfigRecord& config);
void moveCommand(ConfigRecord& config);
void printCommand(ConfigRecord& config);
